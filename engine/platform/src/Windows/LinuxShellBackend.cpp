#include "Containers/StringConv.h"
#include "Unix/ExecutableLookup.h"
#include "Unix/ProcessSpawn.h"
#include "Unix/UnixSystem.h"
#include "Windows/CommandLineToArgv.h"
#include "Windows/ShellProcessHandles.h"
#include "Windows/WindowsShell.h"

#include <cerrno>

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

// Text without an exact UTF-8 form (an unpaired surrogate) cannot reach Linux unchanged: a stand-in
// character would name another file or change an argument, so such text fails the start.
bool AppendArguments(std::vector<std::string>& Argv, LPCWSTR Parameters)
{
    for (const FString& Word : SplitWindowsCommandLine(FString(Parameters)))
    {
        if (!StringConv::ToUtf8Exact(Word.View(), Argv.emplace_back()))
        {
            return false;
        }
    }
    return true;
}

// A document goes to the desktop's opener; its argument text is dropped, as Windows drops it.
bool OpenWithDesktop(FSpawnRequest& Request, const std::string& FullPath)
{
    const std::optional<std::string> Opener = FindProgramOnPath("xdg-open");
    if (!Opener)
    {
        return false;
    }
    Request.ExecPath = *Opener;
    Request.Argv = {*Opener, FullPath};
    return true;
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
        std::string File;
        if (!StringConv::ToUtf8Exact(std::u16string_view(Info.lpFile), File) || File.empty() ||
            !UnixSystem::StatAt(UnixSystem::CurrentDirectory(), File.c_str(), ESymlinks::Follow))
        {
            return Fail(Info, SE_ERR_FNF);
        }
        const std::string FullPath = MakeAbsolute(File);
        const bool bProgram = IsExecutableFile(File);

        FSpawnRequest Request;
        Request.bDetached = true;
        if (Info.lpDirectory != nullptr &&
            !StringConv::ToUtf8Exact(std::u16string_view(Info.lpDirectory), Request.WorkingDirectory))
        {
            return Fail(Info, SE_ERR_FNF);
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
            if (!AppendArguments(Request.Argv, Info.lpParameters))
            {
                return Fail(Info, SE_ERR_ACCESSDENIED);
            }
        }
        else if (bProgram)
        {
            Request.ExecPath = FullPath;
            Request.Argv = {FullPath};
            if (!AppendArguments(Request.Argv, Info.lpParameters))
            {
                return Fail(Info, SE_ERR_ACCESSDENIED);
            }
        }
        else if (!OpenWithDesktop(Request, FullPath))
        {
            return Fail(Info, SE_ERR_NOASSOC);
        }

        FSpawnResult Result = Spawn(Request);
        // An execute bit does not make a program: documents from Windows file systems and archives often
        // carry one. What the kernel cannot run is opened as a document.
        if (Result.ProcessId <= 0 && Result.Error == ENOEXEC && Verb == EVerb::Open && bProgram)
        {
            if (!OpenWithDesktop(Request, FullPath))
            {
                return Fail(Info, SE_ERR_NOASSOC);
            }
            Result = Spawn(Request);
        }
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
