#include "HAL/PlatformProcess.h"

#include "Containers/StringConv.h"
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

    // Text without an exact UTF-8 form (an unpaired surrogate) is refused: a stand-in character would
    // name another program or change an argument.
    PlatformSpawn::FSpawnRequest Request;
    if (!StringConv::ToUtf8Exact(std::u16string_view(URL), Request.ExecPath))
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
    if (OptionalWorkingDirectory != nullptr &&
        !StringConv::ToUtf8Exact(std::u16string_view(OptionalWorkingDirectory), Request.WorkingDirectory))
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
