#include "Unix/OtherDescriptors.h"

#include "Unix/DirectoryReader.h"

#include <fcntl.h>

#include <csignal>
#include <string>

namespace
{
bool IsNumber(const std::string& Name)
{
    if (Name.empty())
    {
        return false;
    }
    for (const char Char : Name)
    {
        if (Char < '0' || Char > '9')
        {
            return false;
        }
    }
    return true;
}

// Whether a descriptor listed in one process's fd folder, other than Skip, refers to File.
bool ProcessHoldsOpen(int ProcFd, const std::string& Pid, const FFileStatus& File, const std::string& Skip)
{
    const std::string Folder = Pid + "/fd";
    TSysResult<FFileDescriptor> Fds = UnixSystem::OpenAt(ProcFd, Folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Fds)
    {
        // Gone meanwhile, or another user's process this one may not look into.
        return false;
    }
    const TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Fds->Get());
    if (!Entries)
    {
        return false;
    }
    for (const FDirectoryEntry& Entry : *Entries)
    {
        if (Entry.Name == Skip)
        {
            continue;
        }
        // Each entry is a link to what the descriptor has open; following it reaches that file.
        const TSysResult<FFileStatus> Target =
            UnixSystem::StatAt(Fds->Get(), Entry.Name.c_str(), ESymlinks::Follow);
        if (Target && Target->IsSameFile(File))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool OtherDescriptors::IsOpenInListedProcesses(const FFileStatus& File, int OwnPid, int OwnFd)
{
    TSysResult<FFileDescriptor> Proc =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), "/proc", O_RDONLY | O_DIRECTORY);
    if (!Proc)
    {
        return false;
    }
    const TSysResult<std::vector<FDirectoryEntry>> Processes = ReadDirectoryEntries(Proc->Get());
    if (!Processes)
    {
        return false;
    }
    const std::string Own = std::to_string(OwnPid);
    for (const FDirectoryEntry& Process : *Processes)
    {
        if (IsNumber(Process.Name) &&
            ProcessHoldsOpen(Proc->Get(), Process.Name, File,
                             Process.Name == Own ? std::to_string(OwnFd) : std::string()))
        {
            return true;
        }
    }
    return false;
}

bool OtherDescriptors::IsOpenElsewhere(int Fd, const FFileStatus& File)
{
    // Should another program open the file while the lease is held, the kernel tells the holder with a
    // signal, SIGIO unless told otherwise, and SIGIO would end this process. SIGURG is ignored unless
    // handled; without it there is no lease.
    if (UnixSystem::SetOwnerSignal(Fd, SIGURG))
    {
        const TSysResult<void> Lease = UnixSystem::SetLease(Fd, F_WRLCK);
        if (Lease)
        {
            [[maybe_unused]] const TSysResult<void> Released = UnixSystem::SetLease(Fd, F_UNLCK);
            return false;
        }
        if (Lease.Errno() == EAGAIN || Lease.Errno() == EBUSY)
        {
            return true;
        }
    }
    return IsOpenInListedProcesses(File, UnixSystem::GetProcessId(), Fd);
}
