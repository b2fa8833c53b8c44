#pragma once

#include "CoreTypes.h"

#include <string>

// How one transfer ended, as the worker reports it to the game thread.
struct FHttpResult
{
    // A whole answer arrived; the other fields are meaningful only then.
    bool bConnected = false;
    int32 ResponseCode = 0;
    std::string EffectiveUrl;
    std::string Body;
};
