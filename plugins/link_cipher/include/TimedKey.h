#pragma once

#include "Containers/String.h"
#include "Engine/TimerManager.h"
#include "UObject/ReflectionBuilder.h"

// A key with the seconds after which it expires, as blueprint content can hold one. Blueprints read
// both reflected members and set neither. No operation of the library takes or returns one.
struct FTimedKey
{
    DECLARE_USTRUCT(FTimedKey)

    FString Key;
    float ExpirationTime = 0.f;
    // Not reflected: neither the reflection system nor blueprints see it. It starts invalid (zero) and
    // travels with every copy; nothing else reads or writes it.
    FTimerHandle TimerHandle;
};
