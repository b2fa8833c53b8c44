/*
 * Registers FTimedKey's two reflected members as read-only; the timer handle stays out of
 * reflection, with its width fixed here.
 */
#include "TimedKey.h"

#include "UObject/ReflectionBuilder.h"

static_assert(sizeof(FTimerHandle) == 8, "the unreflected member of FTimedKey is 8 bytes wide");

IMPLEMENT_USTRUCT(FTimedKey, "/Script/Cypherel")
{
    const EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    REFLECT_MEMBER(Key, ReadOnly);
    REFLECT_MEMBER(ExpirationTime, ReadOnly);
}
