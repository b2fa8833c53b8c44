#include "Unix/FileCopy.h"

#include "Unix/NativePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{
constexpr int64 KernelChunk = int64(1) << 30;
constexpr size_t BufferBytes = size_t(1) << 20;

// The kernel refuses a copy between these files (another file system, a kind it cannot copy): the
// bytes then go through user space.
bool NeedsBufferedCopy(int Error)
{
    return Error == EXDEV || Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP || Error == EBADF ||
           Error == EPERM || Error == ETXTBSY;
}

TSysResult<int64> CopyBuffered(int InFd, int OutFd, int64 Count, std::vector<char>& Buffer)
{
    int64 Copied = 0;
    while (Copied < Count)
    {
        const int64 Want = std::min<int64>(Count - Copied, static_cast<int64>(Buffer.size()));
        const TSysResult<int64> Got = UnixSystem::Read(InFd, Buffer.data(), Want);
        if (!Got)
        {
            return Got.Error();
        }
        if (*Got == 0)
        {
            break;
        }
        const TSysResult<int64> Put = UnixSystem::Write(OutFd, Buffer.data(), *Got);
        if (!Put)
        {
            return Put.Error();
        }
        Copied += *Got;
    }
    return Copied;
}

// Copies Count bytes from the current offsets; fewer when the input ends first.
TSysResult<int64> CopyRange(int InFd, int OutFd, int64 Count, bool& bKernel, std::vector<char>& Buffer)
{
    int64 Copied = 0;
    while (bKernel && Copied < Count)
    {
        const TSysResult<int64> Got =
            UnixSystem::CopyFileRange(InFd, OutFd, std::min<int64>(Count - Copied, KernelChunk));
        if (!Got)
        {
            if (!NeedsBufferedCopy(Got.Errno()))
            {
                return Got.Error();
            }
            bKernel = false;
            break;
        }
        if (*Got == 0)
        {
            return Copied;
        }
        Copied += *Got;
    }
    if (Copied == Count)
    {
        return Copied;
    }
    if (Buffer.empty())
    {
        Buffer.resize(BufferBytes);
    }
    const TSysResult<int64> Rest = CopyBuffered(InFd, OutFd, Count - Copied, Buffer);
    if (!Rest)
    {
        return Rest.Error();
    }
    return Copied + *Rest;
}

// Where a copy goes: a name in an open folder, whether an existing file of that name is replaced, and
// the source's status when the copy must take over its attributes (a move), else null.
struct FCopyTarget
{
    int Folder;
    const std::string& Name;
    ERename Mode;
    const FFileStatus* MovedFrom;
};

// Gives the finished, still unnamed or temporarily named copy the moved file's attributes, then puts
// it on the disk. The owner goes first: a change of owner clears the set-ID bits that the mode then
// sets. A file cannot be given away without the right to (root has it): it stays the mover's then.
TSysResult<void> TakeOverAttributes(int OutFd, const FCopyTarget& Target)
{
    if (Target.MovedFrom == nullptr)
    {
        return {};
    }
    const FFileStatus& Source = *Target.MovedFrom;
    [[maybe_unused]] const TSysResult<void> Owned = UnixSystem::ChownFd(OutFd, Source.Owner, Source.Group);
    if (TSysResult<void> Mode = UnixSystem::ChmodFd(OutFd, Source.Mode & 07777); !Mode)
    {
        return Mode;
    }
    // Last, since writing into the file would set the write time anew.
    if (TSysResult<void> Times =
            UnixSystem::SetTimesFd(OutFd, FClockTime{Source.AccessedSeconds, Source.AccessedNanoseconds},
                                   FClockTime{Source.ModifiedSeconds, Source.ModifiedNanoseconds});
        !Times)
    {
        return Times;
    }
    return UnixSystem::SyncFile(OutFd);
}

// For a move, the new name on the disk: without it a crash after the source is removed could leave
// neither file. A name that must not replace anything is taken back when this fails, so that the move
// leaves things as they were.
TSysResult<void> SyncPlacedName(const FCopyTarget& Target)
{
    if (Target.MovedFrom == nullptr)
    {
        return {};
    }
    TSysResult<void> Synced = UnixSystem::SyncFile(Target.Folder);
    if (!Synced && Target.Mode == ERename::NoReplace)
    {
        [[maybe_unused]] const TSysResult<void> Removed =
            UnixSystem::UnlinkAt(Target.Folder, Target.Name.c_str(), 0);
    }
    return Synced;
}

std::string TemporaryName(const std::string& Name)
{
    uint8 Random[6] = {};
    if (!UnixSystem::GetRandom(Random, sizeof(Random)))
    {
        // Only a name that is already taken can come of this, and O_EXCL refuses it.
        std::fill(std::begin(Random), std::end(Random), uint8(0x5A));
    }
    char Suffix[2 * sizeof(Random) + 1];
    for (size_t Index = 0; Index < sizeof(Random); ++Index)
    {
        std::snprintf(Suffix + 2 * Index, 3, "%02x", Random[Index]);
    }
    // Long names are cut so that the temporary name stays within the 255 bytes a name may have. Built
    // by appending: GCC 12 at -O3 takes the chain of operator+ for overlapping copies and stops the build.
    std::string Temporary(1, '.');
    Temporary.append(Name, 0, 200);
    Temporary += '.';
    Temporary += Suffix;
    Temporary += ".part";
    return Temporary;
}
// Renames the finished copy TempName to the target's name, or removes it when that fails.
TSysResult<void> PutInPlace(const FCopyTarget& Target, const std::string& TempName)
{
    TSysResult<void> Renamed = UnixSystem::RenameAt(Target.Folder, TempName.c_str(), Target.Folder,
                                                    Target.Name.c_str(), Target.Mode);
    if (!Renamed)
    {
        [[maybe_unused]] const TSysResult<void> Removed =
            UnixSystem::UnlinkAt(Target.Folder, TempName.c_str(), 0);
    }
    return Renamed;
}

// Gives the open unnamed file OutFd the name To in the folder: through the descriptor itself where the
// process may (root may), else through its /proc entry.
TSysResult<void> NameUnnamedFile(int OutFd, int Folder, const std::string& To)
{
    TSysResult<void> Linked = UnixSystem::LinkAt(OutFd, "", Folder, To.c_str(), AT_EMPTY_PATH);
    if (Linked || Linked.Errno() == EEXIST)
    {
        return Linked;
    }
    const std::string ProcEntry = "/proc/self/fd/" + std::to_string(OutFd);
    Linked = UnixSystem::LinkAt(UnixSystem::CurrentDirectory(), ProcEntry.c_str(), Folder, To.c_str(),
                                AT_SYMLINK_FOLLOW);
    return Linked || Linked.Errno() == EEXIST ? Linked : FSysError{ENOLINK, "linkat"};
}

// The copy is written into a file without a name (O_TMPFILE), which a crash or a failure leaves
// nowhere, and named only once it is whole. A target that must not be replaced gets its name directly:
// linkat never replaces.
TSysResult<void> CopyThroughUnnamedFile(int InFd, const FCopyTarget& Target)
{
    TSysResult<FFileDescriptor> Out = UnixSystem::OpenAt(Target.Folder, ".", O_TMPFILE | O_WRONLY, 0666);
    if (!Out)
    {
        return Out.Errno() == EISDIR || Out.Errno() == EINVAL ? FSysError{EOPNOTSUPP, "openat"} : Out.Error();
    }
    if (TSysResult<void> Copied = FileCopy::CopyContents(InFd, Out->Get()); !Copied)
    {
        return Copied;
    }
    if (TSysResult<void> Attributes = TakeOverAttributes(Out->Get(), Target); !Attributes)
    {
        return Attributes;
    }
    if (Target.Mode == ERename::NoReplace)
    {
        TSysResult<void> Named = NameUnnamedFile(Out->Get(), Target.Folder, Target.Name);
        if (!Named)
        {
            return Named;
        }
        TSysResult<void> Closed = UnixSystem::Close(*Out);
        if (!Closed)
        {
            [[maybe_unused]] const TSysResult<void> Removed =
                UnixSystem::UnlinkAt(Target.Folder, Target.Name.c_str(), 0);
            return Closed;
        }
        return SyncPlacedName(Target);
    }
    TSysResult<void> Named = FSysError{EEXIST, "linkat"};
    std::string TempName;
    for (int Attempt = 0; Attempt < 8 && !Named && Named.Errno() == EEXIST; ++Attempt)
    {
        TempName = TemporaryName(Target.Name);
        Named = NameUnnamedFile(Out->Get(), Target.Folder, TempName);
    }
    if (!Named)
    {
        return Named;
    }
    if (TSysResult<void> Closed = UnixSystem::Close(*Out); !Closed)
    {
        [[maybe_unused]] const TSysResult<void> Removed =
            UnixSystem::UnlinkAt(Target.Folder, TempName.c_str(), 0);
        return Closed;
    }
    if (TSysResult<void> Placed = PutInPlace(Target, TempName); !Placed)
    {
        return Placed;
    }
    return SyncPlacedName(Target);
}

// Where unnamed files are not supported: the copy is written under a temporary name beside the
// target, and removed again when anything fails.
TSysResult<void> CopyThroughNamedFile(int InFd, const FCopyTarget& Target)
{
    std::string TempName;
    TSysResult<FFileDescriptor> Out = FileCopy::CreateBeside(Target.Folder, Target.Name, 0666, TempName);
    if (!Out)
    {
        return Out.Error();
    }
    TSysResult<void> Result = FileCopy::CopyContents(InFd, Out->Get());
    if (Result)
    {
        Result = TakeOverAttributes(Out->Get(), Target);
    }
    if (Result)
    {
        Result = UnixSystem::Close(*Out);
    }
    if (!Result)
    {
        [[maybe_unused]] const TSysResult<void> Removed =
            UnixSystem::UnlinkAt(Target.Folder, TempName.c_str(), 0);
        return Result;
    }
    if (TSysResult<void> Placed = PutInPlace(Target, TempName); !Placed)
    {
        return Placed;
    }
    return SyncPlacedName(Target);
}
} // namespace

namespace FileCopy
{
TSysResult<void> CopyContents(int InFd, int OutFd)
{
    const TSysResult<FFileStatus> Source = UnixSystem::StatFd(InFd);
    if (!Source)
    {
        return Source.Error();
    }
    const int64 Size = Source->Size;
    bool bKernel = true;
    std::vector<char> Buffer;
    int64 Offset = 0;
    while (Offset < Size)
    {
        // Only the data regions are copied; the file is extended over the holes between them.
        TSysResult<int64> DataStart = UnixSystem::Seek(InFd, Offset, SEEK_DATA);
        if (!DataStart && DataStart.Errno() == ENXIO)
        {
            break;
        }
        const int64 Start = DataStart ? *DataStart : Offset;
        const TSysResult<int64> HoleStart = UnixSystem::Seek(InFd, Start, SEEK_HOLE);
        const int64 End = HoleStart ? std::min(*HoleStart, Size) : Size;
        if (End <= Start)
        {
            break;
        }
        if (!UnixSystem::Seek(InFd, Start, SEEK_SET) || !UnixSystem::Seek(OutFd, Start, SEEK_SET))
        {
            return FSysError::FromErrno("lseek");
        }
        const TSysResult<int64> Copied = CopyRange(InFd, OutFd, End - Start, bKernel, Buffer);
        if (!Copied)
        {
            return Copied.Error();
        }
        Offset = Start + *Copied;
        if (*Copied < End - Start)
        {
            // The source got shorter while it was copied: the copy ends where the source did.
            return UnixSystem::Truncate(OutFd, Offset);
        }
    }
    // A hole at the end has no data region: the size alone makes it.
    return UnixSystem::Truncate(OutFd, Size);
}

TSysResult<FFileDescriptor> CreateBeside(int FolderFd, const std::string& Name, uint32 Mode,
                                         std::string& OutName)
{
    TSysResult<FFileDescriptor> Out = FSysError{EEXIST, "openat"};
    for (int Attempt = 0; Attempt < 8 && !Out && Out.Errno() == EEXIST; ++Attempt)
    {
        OutName = TemporaryName(Name);
        Out = UnixSystem::OpenAt(FolderFd, OutName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, Mode);
    }
    return Out;
}

TSysResult<void> CopyIntoPlace(int InFd, const std::string& DestNative, ERename Mode, ECopyPurpose Purpose)
{
    const NativePath::FParentAndName Parts = NativePath::Split(DestNative);
    if (Parts.Name.empty())
    {
        return FSysError{EISDIR, "openat"};
    }
    TSysResult<FFileDescriptor> Folder =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Parts.Parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Folder)
    {
        return Folder.Error();
    }
    // Read before the copy reads the source, which may change its access time.
    std::optional<FFileStatus> MovedFrom;
    if (Purpose == ECopyPurpose::Move)
    {
        TSysResult<FFileStatus> Source = UnixSystem::StatFd(InFd);
        if (!Source)
        {
            return Source.Error();
        }
        MovedFrom = *Source;
    }
    const FCopyTarget Target{Folder->Get(), Parts.Name, Mode, MovedFrom ? &*MovedFrom : nullptr};
    TSysResult<void> Copied = CopyThroughUnnamedFile(InFd, Target);
    if (!Copied && (Copied.Errno() == EOPNOTSUPP || Copied.Errno() == EISDIR || Copied.Errno() == ENOLINK))
    {
        Copied = CopyThroughNamedFile(InFd, Target);
    }
    return Copied;
}
} // namespace FileCopy
