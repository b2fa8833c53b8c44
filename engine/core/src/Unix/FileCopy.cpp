#include "Unix/FileCopy.h"

#include "Unix/NativePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
    // Long names are cut so that the temporary name stays within the 255 bytes a name may have.
    // Built by appending: GCC 12 at -O3 takes "." + std::string for an overlapping copy (-Wrestrict).
    std::string Temporary(1, '.');
    Temporary.append(Name, 0, 200).append(1, '.').append(Suffix).append(".part");
    return Temporary;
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

TSysResult<void> CopyIntoPlace(int InFd, const std::string& DestNative, ERename Mode)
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
    std::string TempName;
    TSysResult<FFileDescriptor> Out = FSysError{EEXIST, "openat"};
    for (int Attempt = 0; Attempt < 8 && !Out && Out.Errno() == EEXIST; ++Attempt)
    {
        TempName = TemporaryName(Parts.Name);
        Out =
            UnixSystem::OpenAt(Folder->Get(), TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    }
    if (!Out)
    {
        return Out.Error();
    }
    TSysResult<void> Result = CopyContents(InFd, Out->Get());
    if (Result)
    {
        Result = UnixSystem::Close(*Out);
    }
    if (Result)
    {
        Result =
            UnixSystem::RenameAt(Folder->Get(), TempName.c_str(), Folder->Get(), Parts.Name.c_str(), Mode);
    }
    if (!Result)
    {
        [[maybe_unused]] const TSysResult<void> Removed =
            UnixSystem::UnlinkAt(Folder->Get(), TempName.c_str(), 0);
    }
    return Result;
}
} // namespace FileCopy
