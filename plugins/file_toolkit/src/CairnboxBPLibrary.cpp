#include "CairnboxBPLibrary.h"

#include "HAL/PlatformProcess.h"
#include "Misc/Paths.h"
#include "ShellFileStart.h"

bool UCairnboxBPLibrary::RunExeFile(const FString& FilePath)
{
    // Process creation takes the path as C text, which a NUL would cut short into the name of another
    // program; no file has such a name.
    if (FilePath.View().find(u'\0') != std::u16string_view::npos)
    {
        return false;
    }
    FProcHandle Handle = FPlatformProcess::CreateProc(*FilePath, TEXT(""), /*bLaunchDetached=*/true,
                                                      /*bLaunchHidden=*/false, /*bLaunchReallyHidden=*/false,
                                                      /*OutProcessID=*/nullptr, /*PriorityModifier=*/0,
                                                      /*OptionalWorkingDirectory=*/nullptr,
                                                      /*PipeWriteChild=*/nullptr);
    const bool bCreated = Handle.IsValid();
    if (bCreated)
    {
        FPlatformProcess::CloseProc(Handle);
    }
    return bCreated;
}

bool UCairnboxBPLibrary::RunFileWithOptions(const FString& InFilePath, const FString& InArguments,
                                            bool InWithAdminRights)
{
    // The shell could open a folder; content that asks for a file must not get one.
    if (!FPaths::FileExists(InFilePath))
    {
        return false;
    }
    return Cairnbox::StartThroughShell(InFilePath, InArguments, InWithAdminRights);
}
