#include "ShellFileStart.h"

#include "Windows/WindowsShell.h"

#include <cstring>

namespace Cairnbox
{
bool StartThroughShell(const FString& FilePath, const FString& Arguments, bool bWithAdminRights)
{
    // The shell takes the argument text as C text: a NUL would cut it short and start the program with
    // only the words before it, as if that were the whole request.
    if (Arguments.View().find(u'\0') != std::u16string_view::npos)
    {
        return false;
    }
    SHELLEXECUTEINFOW Info;
    std::memset(&Info, 0, sizeof Info);
    Info.cbSize = sizeof Info;
    Info.fMask = SEE_MASK_NOCLOSEPROCESS;
    Info.hwnd = nullptr;
    // A null verb lets the shell use the file's default one.
    Info.lpVerb = bWithAdminRights ? TEXT("runas") : nullptr;
    Info.lpFile = *FilePath;
    // The text of an empty string is "", never null.
    Info.lpParameters = *Arguments;
    Info.lpDirectory = nullptr;
    Info.nShow = SW_SHOWNORMAL;

    const bool bStarted = ShellExecuteExW(&Info) != FALSE;
    // Programs are let go: the handle is only asked for so that it can be released here.
    if (Info.hProcess != nullptr)
    {
        CloseHandle(Info.hProcess);
    }
    return bStarted;
}
} // namespace Cairnbox
