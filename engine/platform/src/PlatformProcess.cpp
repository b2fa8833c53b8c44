#include "HAL/PlatformProcess.h"

#include "Containers/StringConv.h"
#include "Misc/Paths.h"
#include "Unix/ProcessSpawn.h"
#include "Windows/CommandLineToArgv.h"

#include <algorithm>

namespace
{
int NiceIncrementFor(int32 PriorityModifier)
{
    static constexpr int Increments[] = {15, 5, 0, -5, -10};
    return Increments[std::clamp(PriorityModifier, -2, 2) + 2];
}
} // namespace

FProcHandle FPlatformProcess::CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached,
                                         bool /*bLaunchHidden*/, bool /*bLaunchReallyHidden*/,
                                         uint32* OutProcessID, int32 PriorityModifier,
                                         const TCHAR* OptionalWorkingDirectory, void* PipeWriteChild,
                                         void* PipeReadChild)
{
    if (OutProcessID != nullptr)
    {
        *OutProcessID = 0;
    }
    if (URL == nullptr || PipeWriteChild != nullptr || PipeReadChild != nullptr)
    {
        return FProcHandle();
    }

    // The program is a path: the raw bytes of a name that is not UTF-8 travel as their stand-ins and
    // go back to the same bytes. Any other text without an exact form (another unpaired surrogate in a
    // path or an argument) is refused: a stand-in character would name another program or change an
    // argument.
    PlatformSpawn::FSpawnRequest Request;
    if (*URL == 0 || !FPaths::ToNativePath(FString(URL), Request.ExecPath))
    {
        return FProcHandle();
    }
    Request.Argv.push_back(Request.ExecPath);
    if (Parms != nullptr && *Parms != 0)
    {
        for (const FString& Word : SplitWindowsCommandLine(FString(Parms)))
        {
            if (!StringConv::ToUtf8Exact(Word.View(), Request.Argv.emplace_back()))
            {
                return FProcHandle();
            }
        }
    }
    if (OptionalWorkingDirectory != nullptr && *OptionalWorkingDirectory != 0 &&
        !FPaths::ToNativePath(FString(OptionalWorkingDirectory), Request.WorkingDirectory))
    {
        return FProcHandle();
    }
    Request.bDetached = bLaunchDetached;
    Request.NiceIncrement = NiceIncrementFor(PriorityModifier);

    const PlatformSpawn::FSpawnResult Result = PlatformSpawn::Spawn(Request);
    if (Result.ProcessId <= 0)
    {
        return FProcHandle();
    }
    if (OutProcessID != nullptr)
    {
        *OutProcessID = static_cast<uint32>(Result.ProcessId);
    }
    return FProcHandle(static_cast<uint32>(Result.ProcessId));
}

void FPlatformProcess::CloseProc(FProcHandle& Handle)
{
    Handle.Reset();
}
