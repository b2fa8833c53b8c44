#include "Windows/ShellProcessHandles.h"

#include <memory>
#include <mutex>
#include <unordered_map>

// A handle is the address of an entry in this table. Only addresses found in the table are used, so a
// stale or made-up handle is an error result, never a wild access.
namespace
{
struct FShellProcess
{
    pid_t ProcessId;
};

struct FHandleTable
{
    std::mutex Mutex;
    std::unordered_map<HANDLE, std::unique_ptr<FShellProcess>> Open;
};

FHandleTable& Table()
{
    static FHandleTable Instance;
    return Instance;
}
} // namespace

HANDLE ShellProcessHandles::Open(pid_t ProcessId)
{
    auto Entry = std::make_unique<FShellProcess>(FShellProcess{ProcessId});
    HANDLE Handle = Entry.get();
    std::lock_guard Lock(Table().Mutex);
    Table().Open.emplace(Handle, std::move(Entry));
    return Handle;
}

BOOL CloseHandle(HANDLE hObject)
{
    std::lock_guard Lock(Table().Mutex);
    return Table().Open.erase(hObject) == 1 ? TRUE : FALSE;
}

DWORD GetProcessId(HANDLE Process)
{
    std::lock_guard Lock(Table().Mutex);
    const auto Found = Table().Open.find(Process);
    return Found == Table().Open.end() ? 0 : static_cast<DWORD>(Found->second->ProcessId);
}

int32 GetOpenShellProcessHandleCount()
{
    std::lock_guard Lock(Table().Mutex);
    return static_cast<int32>(Table().Open.size());
}
