#pragma once

#include "CoreTypes.h"

// The part of the Windows shell API that the launcher uses, with Windows' names and record layout,
// mapped onto Linux (see ShellExecuteExW below).

using BOOL = int32;
using DWORD = uint32;
using ULONG = uint32;
using HANDLE = void*;
using LPVOID = void*;
using LPCWSTR = const TCHAR*;
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HKEY__;
using HKEY = HKEY__*;
struct HICON__;
using HICON = HICON__*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr int32 SW_SHOWNORMAL = 1;

// Values left in hInstApp: greater than 32 on success, one of these on failure.
inline constexpr std::intptr_t SE_ERR_FNF = 2;
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;
inline constexpr std::intptr_t SE_SUCCESS_INSTANCE = 42;

struct SHELLEXECUTEINFOW
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int32 nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union
    {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
};
#if defined(__x86_64__)
static_assert(sizeof(SHELLEXECUTEINFOW) == 112, "must match the 64-bit Windows record");
#endif

// Starts or opens lpFile and returns non-zero when a process was created.
//
// Linux mapping of the default backend:
// - Verb null or "open" (ASCII case ignored): a regular file with an execute bit is started directly,
//   as FPlatformProcess::CreateProc starts a detached program, with lpParameters (null counts as
//   empty) split by SplitWindowsCommandLine into its arguments; no shell ever sees the text. Any
//   other existing file or folder is handed to the desktop opener, "xdg-open <full path>", found on
//   PATH; lpParameters are then ignored, as Windows ignores them for documents. Without xdg-open the
//   call fails with SE_ERR_NOASSOC.
// - Verb "runas": a regular file with an execute bit is started as "pkexec <full path> <arguments>",
//   pkexec found on PATH; without pkexec, or for a file that is no program, the call fails.
// - Any other verb fails with SE_ERR_NOASSOC; a missing file with SE_ERR_FNF.
// - lpDirectory (null: the current directory) is the started process's working directory. A
//   relative lpFile resolves against the current directory; PATH is not searched for it.
// - hwnd, nShow, lpIDList, lpClass, hkeyClass, dwHotKey and hIcon are ignored.
// - Success only means that the program, xdg-open or pkexec was started: what it does afterwards
//   (an opener that finds no application, a declined elevation) is not waited for and not reported.
// - With SEE_MASK_NOCLOSEPROCESS, hProcess receives a handle to the started process, to be released
//   with CloseHandle; otherwise, and on failure, it is null.
// A null record, a cbSize other than sizeof(SHELLEXECUTEINFOW) or a null lpFile fails at once.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo);

// Releases a process handle from ShellExecuteExW; the process keeps running. FALSE for a null, unknown
// or already released handle.
BOOL CloseHandle(HANDLE hObject);

// The process identifier behind a handle from ShellExecuteExW, or 0 when the handle is not open.
DWORD GetProcessId(HANDLE Process);

// How many handles from ShellExecuteExW are open, so that callers can show that they keep none.
int32 GetOpenShellProcessHandleCount();

// The seam between ShellExecuteExW and what carries it out. ShellExecuteExW checks the record and hands
// it on to the current backend as the caller filled it; the backend sets hInstApp and hProcess.
class IShellBackend
{
public:
    virtual ~IShellBackend() = default;
    virtual BOOL Execute(SHELLEXECUTEINFOW& Info) = 0;
};

// The Linux mapping described at ShellExecuteExW.
IShellBackend& GetDefaultShellBackend();

// Routes ShellExecuteExW to another backend for its lifetime (tests); scopes nest. Not meant to be
// switched while another thread calls ShellExecuteExW.
class FScopedShellBackend
{
public:
    explicit FScopedShellBackend(IShellBackend& Backend);
    ~FScopedShellBackend();
    FScopedShellBackend(const FScopedShellBackend&) = delete;
    FScopedShellBackend& operator=(const FScopedShellBackend&) = delete;

private:
    IShellBackend* Previous;
};
