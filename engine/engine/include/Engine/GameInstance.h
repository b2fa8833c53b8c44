/*
 * Gives a game instance its own timer manager, created with the instance and destroyed with it.
 */
#pragma once

#include "Engine/TimerManager.h"
#include "UObject/Object.h"

#include <memory>

class UGameInstance : public UObject
{
    DECLARE_UCLASS(UGameInstance, UObject)
public:
    FTimerManager& GetTimerManager() const { return *TimerManager; }

private:
    std::unique_ptr<FTimerManager> TimerManager = std::make_unique<FTimerManager>();
};
