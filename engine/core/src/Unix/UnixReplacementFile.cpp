#include "Unix/UnixReplacementFile.h"

#include "Unix/FileCopy.h"
#include "Unix/NativePath.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <signal.h>

namespace
{
const int Here = AT_FDCWD;
// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int MaxLinkHops = 40;

// The path of the entry that a chain of symbolic links at Native finally names (Native itself when it
// is no link, or names nothing). Saving through a link must replace what it names, not the link.
TSysResult<std::string> FinalTarget(const std::string& Native)
{
    std::string Path = Native;
    for (int Hop = 0; Hop < MaxLinkHops; ++Hop)
    {
        const TSysResult<FFileStatus> Entry = UnixSystem::StatAt(Here, Path.c_str(), ESymlinks::DoNotFollow);
        if (!Entry || !Entry->IsSymlink())
        {
            return Path;
        }
        TSysResult<std::string> Link = UnixSystem::ReadLink(Path.c_str());
        if (!Link)
        {
            return Link.Error();
        }
        Path = (!Link->empty() && (*Link)[0] == '/') ? *Link : NativePath::Split(Path).Parent + "/" + *Link;
    }
    return FSysError{ELOOP, "readlink"};
}

// Whether the existing file may be replaced, as OpenWrite decides whether it may be written: a regular
// file with a write bit that no other descriptor holds open (a write lease is granted only then).
bool MayReplace(const std::string& Target, const FFileStatus& Status)
{
    if (!Status.IsRegular() || Status.IsReadOnly())
    {
        return false;
    }
    TSysResult<FFileDescriptor> Probe =
        UnixSystem::OpenAt(Here, Target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (!Probe)
    {
        return false;
    }
    // As for OpenWrite: a program opening the file while the lease is held is told to this process
    // with SIGURG, which is ignored, rather than SIGIO, which would end it; without that, no lease.
    const TSysResult<void> Lease = UnixSystem::SetOwnerSignal(Probe->Get(), SIGURG)
                                       ? UnixSystem::SetLease(Probe->Get(), F_WRLCK)
                                       : TSysResult<void>(FSysError{EINVAL, "fcntl(F_SETSIG)"});
    if (!Lease)
    {
        // File systems without leases cannot tell; the file is then taken as free.
        return Lease.Errno() != EAGAIN && Lease.Errno() != EBUSY;
    }
    [[maybe_unused]] const TSysResult<void> Released = UnixSystem::SetLease(Probe->Get(), F_UNLCK);
    return true;
}
} // namespace

IFileHandle* FUnixReplacementFile::Open(const std::string& Native)
{
    const TSysResult<std::string> Target = FinalTarget(Native);
    if (!Target)
    {
        return nullptr;
    }
    NativePath::FParentAndName Parts = NativePath::Split(*Target);
    if (Parts.Name.empty())
    {
        return nullptr;
    }
    // The new file gets the permission bits of the one it replaces, so a private file stays private;
    // a new name gets plain ones. Set-user-ID, set-group-ID and sticky bits are not carried over to
    // new content, as the kernel clears the first two when an ordinary writer changes a file.
    uint32 Mode = 0666;
    bool bKeepMode = false;
    if (const TSysResult<FFileStatus> Existing = UnixSystem::StatAt(Here, Target->c_str(), ESymlinks::Follow))
    {
        if (!MayReplace(*Target, *Existing))
        {
            return nullptr;
        }
        Mode = Existing->Mode & 0777;
        bKeepMode = true;
    }
    TSysResult<FFileDescriptor> Folder =
        UnixSystem::OpenAt(Here, Parts.Parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Folder)
    {
        return nullptr;
    }
    // Made private first when the old mode is kept, so that no umask can narrow it.
    std::string TempName;
    TSysResult<FFileDescriptor> Data =
        FileCopy::CreateBeside(Folder->Get(), Parts.Name, bKeepMode ? 0600 : Mode, TempName);
    if (!Data)
    {
        return nullptr;
    }
    auto* File = new FUnixReplacementFile(std::move(*Folder), std::move(TempName), std::move(Parts.Name),
                                          std::move(*Data));
    if (bKeepMode && !UnixSystem::ChmodAt(File->Folder.Get(), File->TempName.c_str(), Mode))
    {
        delete File;
        return nullptr;
    }
    return File;
}

FUnixReplacementFile::~FUnixReplacementFile()
{
    if (!bSettled)
    {
        Discard();
    }
}

bool FUnixReplacementFile::Close()
{
    if (bSettled)
    {
        return false;
    }
    const bool bPlaced =
        Data.Flush(/*bFullFlush=*/true) && Data.Close() &&
        UnixSystem::RenameAt(Folder.Get(), TempName.c_str(), Folder.Get(), Name.c_str(), ERename::Replace)
            .IsOk();
    if (!bPlaced)
    {
        Discard();
        return false;
    }
    bSettled = true;
    // The rename itself reaches the disk with the folder. The file is in place whatever this says: a
    // failure here only means a crash in the next moments could bring back the old one, whole.
    [[maybe_unused]] const TSysResult<void> Synced = UnixSystem::SyncData(Folder.Get());
    return true;
}

void FUnixReplacementFile::Discard()
{
    bSettled = true;
    Data.Close();
    [[maybe_unused]] const TSysResult<void> Removed = UnixSystem::UnlinkAt(Folder.Get(), TempName.c_str(), 0);
}
