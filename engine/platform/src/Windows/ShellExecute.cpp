/*
 * Checks a shell execute record, then hands it to the backend installed at that moment; any
 * nonzero result becomes exactly TRUE. A scope object swaps that process-wide pointer and puts the
 * old one back, so nested scopes must end in reverse order.
 */
#include "Windows/WindowsShell.h"

#include <atomic>

namespace
{
// Null means the default backend.
std::atomic<IShellBackend*> CurrentBackend{nullptr};
} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo)
{
    if (pExecInfo == nullptr || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW) ||
        pExecInfo->lpFile == nullptr)
    {
        return FALSE;
    }
    IShellBackend* Backend = CurrentBackend.load();
    return (Backend != nullptr ? *Backend : GetDefaultShellBackend()).Execute(*pExecInfo) != FALSE ? TRUE
                                                                                                   : FALSE;
}

FScopedShellBackend::FScopedShellBackend(IShellBackend& Backend) : Previous(CurrentBackend.exchange(&Backend))
{
}

FScopedShellBackend::~FScopedShellBackend()
{
    CurrentBackend.store(Previous);
}
