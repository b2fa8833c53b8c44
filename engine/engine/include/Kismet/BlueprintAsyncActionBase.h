#pragma once

#include "UObject/Object.h"

// Base of asynchronous blueprint actions: a factory makes the action, the graph binds its events, then
// calls the reflected "Activate", which dispatches to the override.
class UBlueprintAsyncActionBase : public UObject
{
    DECLARE_UCLASS(UBlueprintAsyncActionBase, UObject)
public:
    // Every instance but the class default object stays alive while a call frame refers to it.
    UBlueprintAsyncActionBase();
    virtual void Activate() {}
};
