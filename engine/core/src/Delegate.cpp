/*
 * Issues delegate handles with ids from one atomic counter, starting at 1.
 */
#include "Delegates/Delegate.h"

#include <atomic>

FDelegateHandle FDelegateHandle::New()
{
    static std::atomic<uint64> NextId{1};
    FDelegateHandle Handle;
    Handle.Id = NextId.fetch_add(1);
    return Handle;
}
