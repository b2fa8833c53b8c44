#pragma once

#include "CoreTypes.h"

#include <functional>

// Calls Body(Index) for every Index from 0 to Num - 1, spread over the engine's worker threads and the
// calling thread, and returns when every call has returned. The calls run in no fixed order and at the
// same time, so Body must only touch what belongs to its own Index. Small counts run on the calling
// thread alone.
void ParallelFor(int32 Num, const std::function<void(int32)>& Body);
