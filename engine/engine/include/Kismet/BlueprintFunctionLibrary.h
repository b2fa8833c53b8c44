#pragma once

#include "UObject/Object.h"

// Base of classes whose static functions blueprint graphs call.
class UBlueprintFunctionLibrary : public UObject
{
    DECLARE_UCLASS(UBlueprintFunctionLibrary, UObject)
};
