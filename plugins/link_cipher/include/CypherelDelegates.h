#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/ScriptDelegates.h"

// How timed keys report their expiry: once, on the game thread, with the list of keys as the call that
// made them returned it. Belongs to the package "/Script/Cypherel".
DECLARE_DYNAMIC_DELEGATE_OneParam(FOnKeysExpired, const TArray<FString>&, ExpiredKeys);
