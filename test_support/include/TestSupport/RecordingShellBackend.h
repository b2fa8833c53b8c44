#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Windows/WindowsShell.h"

#include <optional>

// A shell backend for tests: keeps a copy of every record it is given (strings copied, a null string
// kept apart from an empty one), starts nothing and answers with Result. Install it with
// FScopedShellBackend.
struct FShellExecuteCall
{
    DWORD cbSize = 0;
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    std::optional<FString> Verb;
    std::optional<FString> File;
    std::optional<FString> Parameters;
    std::optional<FString> Directory;
    int32 nShow = 0;
    HINSTANCE hInstApp = nullptr;
    void* lpIDList = nullptr;
    std::optional<FString> Class;
    HKEY hkeyClass = nullptr;
    DWORD dwHotKey = 0;
    HANDLE hIcon = nullptr;
    HANDLE hProcess = nullptr;
};

class FRecordingShellBackend : public IShellBackend
{
public:
    TArray<FShellExecuteCall> Calls;
    BOOL Result = TRUE;

    BOOL Execute(SHELLEXECUTEINFOW& Info) override
    {
        auto Copy = [](LPCWSTR Text) { return Text ? std::optional<FString>(FString(Text)) : std::nullopt; };
        FShellExecuteCall Call;
        Call.cbSize = Info.cbSize;
        Call.fMask = Info.fMask;
        Call.hwnd = Info.hwnd;
        Call.Verb = Copy(Info.lpVerb);
        Call.File = Copy(Info.lpFile);
        Call.Parameters = Copy(Info.lpParameters);
        Call.Directory = Copy(Info.lpDirectory);
        Call.nShow = Info.nShow;
        Call.hInstApp = Info.hInstApp;
        Call.lpIDList = Info.lpIDList;
        Call.Class = Copy(Info.lpClass);
        Call.hkeyClass = Info.hkeyClass;
        Call.dwHotKey = Info.dwHotKey;
        Call.hIcon = Info.hIcon;
        Call.hProcess = Info.hProcess;
        Calls.Add(Call);
        return Result;
    }
};
