#pragma once

#include "Engine/TimerManager.h"
#include "UObject/Object.h"

#include <memory>

class UGameInstance;

class UWorld : public UObject
{
    DECLARE_UCLASS(UWorld, UObject)
public:
    // The game instance's timer manager when the world belongs to one, else the world's own.
    FTimerManager& GetTimerManager() const;
    UGameInstance* GetGameInstance() const { return OwningGameInstance; }
    void SetGameInstance(UGameInstance* GameInstance) { OwningGameInstance = GameInstance; }

    void Tick(float DeltaSeconds);
    void AddReferencedObjects(TArray<UObject*>& OutReferences) const override;

private:
    UGameInstance* OwningGameInstance = nullptr;
    std::unique_ptr<FTimerManager> TimerManager = std::make_unique<FTimerManager>();
};

// The current world, or null.
extern UWorld* GWorld;
