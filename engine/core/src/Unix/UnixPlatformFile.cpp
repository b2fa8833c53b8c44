#include "Unix/UnixPlatformFile.h"

#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
#include "Unix/FileCopy.h"
#include "Unix/NativePath.h"
#include "Unix/OtherDescriptors.h"
#include "Unix/UnixFileHandle.h"
#include "Unix/UnixReplacementFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{
const int Here = AT_FDCWD;

TSysResult<FFileStatus> Stat(const TCHAR* Path, ESymlinks Links)
{
    std::string Native;
    if (!NativePath::FromEngine(Path, Native))
    {
        return FSysError{ENOENT, "fstatat"};
    }
    return UnixSystem::StatAt(Here, Native.c_str(), Links);
}

// A descriptor of an existing regular file, opened without waiting: a pipe or a device is refused
// before anything could block on it.
TSysResult<FFileDescriptor> OpenRegularForReading(const std::string& Native)
{
    TSysResult<FFileDescriptor> File =
        UnixSystem::OpenAt(Here, Native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!File)
    {
        return File;
    }
    const TSysResult<FFileStatus> Status = UnixSystem::StatFd(File->Get());
    if (!Status)
    {
        return Status.Error();
    }
    if (!Status->IsRegular())
    {
        return FSysError{Status->IsDirectory() ? EISDIR : EINVAL, "openat"};
    }
    // Back to ordinary blocking reads, as for any regular file.
    if (TSysResult<void> Blocking = UnixSystem::SetStatusFlags(File->Get(), 0); !Blocking)
    {
        return Blocking.Error();
    }
    return File;
}

// What keeps an existing destination from being replaced by a copy or a move: a folder, a read-only
// file, or the source itself under another name.
TSysResult<void> CheckReplaceable(const std::string& To, const FFileStatus& Source)
{
    const TSysResult<FFileStatus> Dest = UnixSystem::StatAt(Here, To.c_str(), ESymlinks::Follow);
    if (!Dest)
    {
        return {};
    }
    if (Dest->IsSameFile(Source))
    {
        return FSysError{EINVAL, "fstatat"};
    }
    if (Dest->IsDirectory())
    {
        return FSysError{EISDIR, "fstatat"};
    }
    if (Dest->IsReadOnly())
    {
        return FSysError{EACCES, "fstatat"};
    }
    return {};
}

// A rename across file systems: the contents are copied into place beside To, then From is removed.
TSysResult<void> MoveAcrossFileSystems(const std::string& To, const std::string& From, ERename Mode)
{
    const TSysResult<FFileStatus> Entry = UnixSystem::StatAt(Here, From.c_str(), ESymlinks::DoNotFollow);
    if (!Entry)
    {
        return Entry.Error();
    }
    if (!Entry->IsRegular())
    {
        // Folders and links do not move between file systems, as a rename cannot move them.
        return FSysError{EXDEV, "renameat2"};
    }
    TSysResult<FFileDescriptor> Source = OpenRegularForReading(From);
    if (!Source)
    {
        return Source.Error();
    }
    // The file arrives as a rename would leave it: its mode, owner and times, and on the disk before
    // the source goes.
    if (TSysResult<void> Copied =
            FileCopy::CopyIntoPlace(Source->Get(), To, Mode, FileCopy::ECopyPurpose::Move);
        !Copied)
    {
        return Copied;
    }
    TSysResult<void> Removed = UnixSystem::UnlinkAt(Here, From.c_str(), 0);
    if (!Removed && Mode == ERename::NoReplace)
    {
        // The source could not go: take the copy back, so the move leaves things as they were.
        [[maybe_unused]] const TSysResult<void> Undone = UnixSystem::UnlinkAt(Here, To.c_str(), 0);
    }
    return Removed;
}

// Whether opening for writing may bring a missing file into being.
enum class ECreate
{
    WhenMissing,
    Never,
};

// A regular file opened for writing, or null: see OpenWrite and OpenWriteExisting.
IFileHandle* OpenForWriting(const TCHAR* Filename, ECreate Create, bool bAppend, bool bAllowRead)
{
    std::string Native;
    if (!NativePath::FromEngine(Filename, Native))
    {
        return nullptr;
    }
    // Not emptied on open: a file that turns out to be read-only or in use must keep its contents.
    const int CreateFlag = Create == ECreate::WhenMissing ? O_CREAT : 0;
    TSysResult<FFileDescriptor> File =
        UnixSystem::OpenAt(Here, Native.c_str(), O_WRONLY | CreateFlag | O_NONBLOCK | O_NOCTTY, 0666);
    if (!File)
    {
        return nullptr;
    }
    const TSysResult<FFileStatus> Status = UnixSystem::StatFd(File->Get());
    if (!Status || !Status->IsRegular() || Status->IsReadOnly())
    {
        return nullptr;
    }
    if (!bAllowRead)
    {
        // Opening without sharing fails while any other descriptor has the file open, in any process.
        if (OtherDescriptors::IsOpenElsewhere(File->Get(), *Status))
        {
            return nullptr;
        }
    }
    if (!UnixSystem::SetStatusFlags(File->Get(), 0))
    {
        return nullptr;
    }
    const bool bPositioned = bAppend ? UnixSystem::Seek(File->Get(), 0, SEEK_END).IsOk()
                                     : UnixSystem::Truncate(File->Get(), 0).IsOk();
    return bPositioned ? new FUnixFileHandle(std::move(*File)) : nullptr;
}

TSysResult<void> Rename(const std::string& To, const std::string& From, ERename Mode)
{
    TSysResult<void> Renamed = UnixSystem::RenameAt(Here, From.c_str(), Here, To.c_str(), Mode);
    if (!Renamed && Renamed.Errno() == EXDEV)
    {
        return MoveAcrossFileSystems(To, From, Mode);
    }
    return Renamed;
}
} // namespace

bool FUnixPlatformFile::FileExists(const TCHAR* Filename)
{
    const TSysResult<FFileStatus> Status = Stat(Filename, ESymlinks::Follow);
    return Status && Status->IsRegular();
}

bool FUnixPlatformFile::DirectoryExists(const TCHAR* Directory)
{
    const TSysResult<FFileStatus> Status = Stat(Directory, ESymlinks::Follow);
    return Status && Status->IsDirectory();
}

int64 FUnixPlatformFile::FileSize(const TCHAR* Filename)
{
    const TSysResult<FFileStatus> Status = Stat(Filename, ESymlinks::Follow);
    return Status && Status->IsRegular() ? Status->Size : -1;
}

bool FUnixPlatformFile::IsReadOnly(const TCHAR* Filename)
{
    const TSysResult<FFileStatus> Status = Stat(Filename, ESymlinks::Follow);
    return Status && Status->IsReadOnly();
}

bool FUnixPlatformFile::SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue)
{
    std::string Native;
    if (!NativePath::FromEngine(Filename, Native))
    {
        return false;
    }
    const TSysResult<FFileStatus> Status = UnixSystem::StatAt(Here, Native.c_str(), ESymlinks::Follow);
    if (!Status)
    {
        return false;
    }
    const uint32 Permissions = Status->Mode & 07777;
    const uint32 NewPermissions =
        bNewReadOnlyValue ? Permissions & ~uint32(S_IWUSR | S_IWGRP | S_IWOTH) : Permissions | S_IWUSR;
    return UnixSystem::ChmodAt(Here, Native.c_str(), NewPermissions).IsOk();
}

FDateTime FUnixPlatformFile::GetTimeStamp(const TCHAR* Filename)
{
    // The seconds as the kernel gives them are already rounded down, also before 1970.
    const TSysResult<FFileStatus> Status = Stat(Filename, ESymlinks::Follow);
    return Status ? FDateTime::FromUnixTimestamp(Status->ModifiedSeconds) : FDateTime(0);
}

bool FUnixPlatformFile::IsSameFile(const TCHAR* A, const TCHAR* B)
{
    const TSysResult<FFileStatus> First = Stat(A, ESymlinks::Follow);
    const TSysResult<FFileStatus> Second = Stat(B, ESymlinks::Follow);
    return First && Second && First->IsSameFile(*Second);
}

IFileHandle* FUnixPlatformFile::OpenRead(const TCHAR* Filename, bool /*bAllowWrite*/)
{
    std::string Native;
    if (!NativePath::FromEngine(Filename, Native))
    {
        return nullptr;
    }
    TSysResult<FFileDescriptor> File = OpenRegularForReading(Native);
    return File ? new FUnixFileHandle(std::move(*File)) : nullptr;
}

IFileHandle* FUnixPlatformFile::OpenWrite(const TCHAR* Filename, bool bAppend, bool bAllowRead)
{
    return OpenForWriting(Filename, ECreate::WhenMissing, bAppend, bAllowRead);
}

IFileHandle* FUnixPlatformFile::OpenWriteExisting(const TCHAR* Filename, bool bAllowRead)
{
    return OpenForWriting(Filename, ECreate::Never, /*bAppend=*/true, bAllowRead);
}

IFileHandle* FUnixPlatformFile::OpenWriteReplacement(const TCHAR* Filename)
{
    std::string Native;
    return NativePath::FromEngine(Filename, Native) ? FUnixReplacementFile::Open(Native) : nullptr;
}

bool FUnixPlatformFile::DeleteFile(const TCHAR* Filename)
{
    std::string Native;
    if (!NativePath::FromEngine(Filename, Native))
    {
        return false;
    }
    const TSysResult<FFileStatus> Entry = UnixSystem::StatAt(Here, Native.c_str(), ESymlinks::DoNotFollow);
    if (!Entry || Entry->IsDirectory() || (Entry->IsRegular() && Entry->IsReadOnly()))
    {
        return false;
    }
    return UnixSystem::UnlinkAt(Here, Native.c_str(), 0).IsOk();
}

bool FUnixPlatformFile::MoveFile(const TCHAR* To, const TCHAR* From)
{
    std::string NativeTo;
    std::string NativeFrom;
    if (!NativePath::FromEngine(To, NativeTo) || !NativePath::FromEngine(From, NativeFrom))
    {
        return false;
    }
    return Rename(NativeTo, NativeFrom, ERename::NoReplace).IsOk();
}

bool FUnixPlatformFile::ReplaceFile(const TCHAR* To, const TCHAR* From)
{
    std::string NativeTo;
    std::string NativeFrom;
    if (!NativePath::FromEngine(To, NativeTo) || !NativePath::FromEngine(From, NativeFrom))
    {
        return false;
    }
    const TSysResult<FFileStatus> Source = UnixSystem::StatAt(Here, NativeFrom.c_str(), ESymlinks::Follow);
    if (!Source || !CheckReplaceable(NativeTo, *Source))
    {
        return false;
    }
    // A hard link to the same file under the destination's name: the rename would do nothing and
    // report success, with both names left.
    const TSysResult<FFileStatus> Entry =
        UnixSystem::StatAt(Here, NativeFrom.c_str(), ESymlinks::DoNotFollow);
    const TSysResult<FFileStatus> DestEntry =
        UnixSystem::StatAt(Here, NativeTo.c_str(), ESymlinks::DoNotFollow);
    if (!Entry || (DestEntry && DestEntry->IsSameFile(*Entry)))
    {
        return false;
    }
    return Rename(NativeTo, NativeFrom, ERename::Replace).IsOk();
}

bool FUnixPlatformFile::CopyFile(const TCHAR* To, const TCHAR* From)
{
    std::string NativeTo;
    std::string NativeFrom;
    if (!NativePath::FromEngine(To, NativeTo) || !NativePath::FromEngine(From, NativeFrom))
    {
        return false;
    }
    TSysResult<FFileDescriptor> Source = OpenRegularForReading(NativeFrom);
    if (!Source)
    {
        return false;
    }
    const TSysResult<FFileStatus> SourceStatus = UnixSystem::StatFd(Source->Get());
    if (!SourceStatus || !CheckReplaceable(NativeTo, *SourceStatus))
    {
        return false;
    }
    return FileCopy::CopyIntoPlace(Source->Get(), NativeTo, ERename::Replace).IsOk();
}

bool FUnixPlatformFile::CreateDirectory(const TCHAR* Directory)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return false;
    }
    const TSysResult<void> Made = UnixSystem::MkdirAt(Here, Native.c_str(), 0777);
    return Made || DirectoryExists(Directory);
}

bool FUnixPlatformFile::CreateDirectoryTree(const TCHAR* Directory)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return false;
    }
    // Each folder on the way, from the top; one that is there already (or a link to one) is fine.
    for (size_t Slash = Native.find('/', 1); Slash != std::string::npos; Slash = Native.find('/', Slash + 1))
    {
        if (Native[Slash - 1] != '/')
        {
            [[maybe_unused]] const TSysResult<void> Made =
                UnixSystem::MkdirAt(Here, Native.substr(0, Slash).c_str(), 0777);
        }
    }
    [[maybe_unused]] const TSysResult<void> Made = UnixSystem::MkdirAt(Here, Native.c_str(), 0777);
    const TSysResult<FFileStatus> Status = UnixSystem::StatAt(Here, Native.c_str(), ESymlinks::Follow);
    return Status && Status->IsDirectory();
}

bool FUnixPlatformFile::DeleteDirectory(const TCHAR* Directory)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return false;
    }
    const TSysResult<void> Removed = UnixSystem::UnlinkAt(Here, Native.c_str(), AT_REMOVEDIR);
    return Removed || Removed.Errno() == ENOENT;
}

bool FUnixPlatformFile::IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return true;
    }
    TSysResult<FFileDescriptor> Folder = UnixSystem::OpenAt(Here, Native.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Folder)
    {
        return true;
    }
    FString Prefix(Directory != nullptr ? Directory : TEXT(""));
    if (NativePath::NeedsSeparator(Directory))
    {
        Prefix.AppendChar(u'/');
    }
    // Each entry is visited as the reader yields it, so that a visitor that stops early (is the folder
    // empty?) does not wait for a huge folder to be listed whole. A folder that cannot be listed, or
    // not to its end, counts as walked.
    const TSysResult<bool> Walked =
        VisitDirectoryEntries(Folder->Get(),
                              [&](const FDirectoryEntry& Entry)
                              {
                                  bool bIsDirectory = Entry.Kind == EEntryKind::Directory;
                                  if (Entry.Kind == EEntryKind::Symlink || Entry.Kind == EEntryKind::Unknown)
                                  {
                                      const TSysResult<FFileStatus> Target = UnixSystem::StatAt(
                                          Folder->Get(), Entry.Name.c_str(), ESymlinks::Follow);
                                      bIsDirectory = Target && Target->IsDirectory();
                                  }
                                  const FString Path = Prefix + FPaths::FromNativePath(Entry.Name);
                                  return Visitor.Visit(*Path, bIsDirectory);
                              });
    return !Walked || *Walked;
}
