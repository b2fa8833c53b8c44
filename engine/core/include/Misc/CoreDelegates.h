#pragma once

#include "Delegates/Delegate.h"

using FSimpleMulticastDelegate = TMulticastDelegate<void()>;

// Engine-wide events.
struct FCoreDelegates
{
    // Broadcast once, at the end of the engine loop's initialisation, before the first frame.
    static inline FSimpleMulticastDelegate OnFEngineLoopInitComplete;
};
