#include "Async/ParallelFor.h"

#include "Unix/ParallelWork.h"

#include <atomic>

namespace
{
// Below this many calls a thread costs more to start than it saves.
constexpr int32 MinimumForThreads = 256;
// Indices are handed out in blocks, so that the shared counter is not what the threads wait on.
constexpr int32 BlockSize = 64;
} // namespace

void ParallelFor(int32 Num, const std::function<void(int32)>& Body)
{
    if (Num < MinimumForThreads)
    {
        for (int32 Index = 0; Index < Num; ++Index)
        {
            Body(Index);
        }
        return;
    }
    std::atomic<int32> Next{0};
    ParallelWork::RunWorkers(
        [&](int)
        {
            for (int32 Start = Next.fetch_add(BlockSize); Start < Num; Start = Next.fetch_add(BlockSize))
            {
                const int32 End = Start + BlockSize < Num ? Start + BlockSize : Num;
                for (int32 Index = Start; Index < End; ++Index)
                {
                    Body(Index);
                }
            }
        });
}
