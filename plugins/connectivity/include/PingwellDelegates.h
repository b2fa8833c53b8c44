#pragma once

#include "UObject/ScriptDelegates.h"

// How a connectivity check reports: once per check, on the game thread. bIsOnline is true only when the
// request connected and the answer's status was exactly 200; Latency is then the milliseconds from the
// start of the check to its completion, and 0 otherwise. Belongs to the package "/Script/Pingwell".
DECLARE_DYNAMIC_DELEGATE_TwoParams(FInternetConnectionCallback, bool, bIsOnline, float, Latency);
