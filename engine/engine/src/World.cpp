/*
 * Routes a world's ticks and timer lookups to a single timer manager.
 */
#include "Engine/World.h"

#include "Engine/GameInstance.h"
#include "UObject/ReflectionBuilder.h"

UWorld* GWorld = nullptr;

IMPLEMENT_UCLASS(UWorld, "/Script/Engine", CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI) {}
IMPLEMENT_UCLASS(UGameInstance, "/Script/Engine", CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
}

FTimerManager& UWorld::GetTimerManager() const
{
    return OwningGameInstance ? OwningGameInstance->GetTimerManager() : *TimerManager;
}

void UWorld::Tick(float DeltaSeconds)
{
    // Going through GetTimerManager advances the same manager that callers set their timers on.
    GetTimerManager().Tick(DeltaSeconds);
}

void UWorld::AddReferencedObjects(TArray<UObject*>& OutReferences) const
{
    // The raw pointer alone would not keep the instance alive through a garbage collection.
    if (OwningGameInstance != nullptr)
    {
        OutReferences.Add(OwningGameInstance);
    }
}
