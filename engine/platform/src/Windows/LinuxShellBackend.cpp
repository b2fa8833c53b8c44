#include "Containers/StringConv.h"
#include "Unix/ExecutableLookup.h"
#include "Unix/ProcessSpawn.h"
#include "Windows/CommandLineToArgv.h"
#include "Windows/ShellProcessHandles.h"
#include "Windows/WindowsShell.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
using namespace PlatformSpawn;

enum class EVerb
{
    Open,
    RunAs,
    Other,
};

EVerb ReadVerb(LPCWSTR Verb)
{
    const FString Text(Verb); // null gives the empty text, the default verb
    if (Text.IsEmpty() || Text.Equals(FString(TEXT("open")), ESearchCase::IgnoreCase))
    {
        return EVerb::Open;
    }
    return Text.Equals(FString(TEXT("runas")), ESearchCase::IgnoreCase) ? EVerb::RunAs : EVerb::Other;
}

BOOL Fail(SHELLEXECUTEINFOW& Info, std::intptr_t Code)
{
    Info.hInstApp = reinterpret_cast<HINSTANCE>(Code);
    return FALSE;
}

std::intptr_t FailureCodeFor(int Error)
{
    switch (Error)
    {
    case ENOENT:
    case ENOTDIR:
        return SE_ERR_FNF;
    case ENOEXEC:
        return SE_ERR_NOASSOC;
    default:
        return SE_ERR_ACCESSDENIED;
    }
}

void AppendArguments(std::vector<std::string>& Argv, LPCWSTR Parameters)
{
    for (const FString& Word : SplitWindowsCommandLine(FString(Parameters)))
    {
        Argv.push_back(StringConv::ToUtf8(Word));
    }
}

class FLinuxShellBackend final : public IShellBackend
{
public:
    BOOL Execute(SHELLEXECUTEINFOW& Info) override
    {
        Info.hProcess = nullptr;
        const EVerb Verb = ReadVerb(Info.lpVerb);
        if (Verb == EVerb::Other)
        {
            return Fail(Info, SE_ERR_NOASSOC);
        }
        const std::string File = StringConv::ToUtf8(std::u16string_view(Info.lpFile));
        struct stat Status = {};
        if (File.empty() || stat(File.c_str(), &Status) != 0)
        {
            return Fail(Info, SE_ERR_FNF);
        }
        const std::string FullPath = MakeAbsolute(File);
        const bool bProgram = IsExecutableFile(File);

        FSpawnRequest Request;
        Request.bDetached = true;
        if (Info.lpDirectory != nullptr)
        {
            Request.WorkingDirectory = StringConv::ToUtf8(std::u16string_view(Info.lpDirectory));
        }
        if (Verb == EVerb::RunAs)
        {
            // Elevating a document would mean running a desktop opener as root; Windows elevates
            // programs, so only programs are elevated here.
            const std::optional<std::string> Pkexec = FindProgramOnPath("pkexec");
            if (!bProgram || !Pkexec)
            {
                return Fail(Info, bProgram ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC);
            }
            Request.ExecPath = *Pkexec;
            Request.Argv = {*Pkexec, FullPath};
            AppendArguments(Request.Argv, Info.lpParameters);
        }
        else if (bProgram)
        {
            Request.ExecPath = FullPath;
            Request.Argv = {FullPath};
            AppendArguments(Request.Argv, Info.lpParameters);
        }
        else
        {
            const std::optional<std::string> Opener = FindProgramOnPath("xdg-open");
            if (!Opener)
            {
                return Fail(Info, SE_ERR_NOASSOC);
            }
            Request.ExecPath = *Opener;
            Request.Argv = {*Opener, FullPath};
        }

        const FSpawnResult Result = Spawn(Request);
        if (Result.ProcessId <= 0)
        {
            return Fail(Info, FailureCodeFor(Result.Error));
        }
        Info.hInstApp = reinterpret_cast<HINSTANCE>(SE_SUCCESS_INSTANCE);
        if ((Info.fMask & SEE_MASK_NOCLOSEPROCESS) != 0)
        {
            Info.hProcess = ShellProcessHandles::Open(Result.ProcessId);
        }
        return TRUE;
    }
};
} // namespace

IShellBackend& GetDefaultShellBackend()
{
    static FLinuxShellBackend Backend;
    return Backend;
}
