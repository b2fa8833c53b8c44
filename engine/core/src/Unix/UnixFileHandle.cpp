/*
 * Each call turns into one or more system calls on the owned descriptor, and the file position
 * lives in the kernel, so reads, writes and seeks all move the same offset. Failures come back as
 * false or -1, and the error code is dropped here.
 */
#include "Unix/UnixFileHandle.h"

#include "Unix/UnixSystem.h"

#include <unistd.h>

int64 FUnixFileHandle::Tell()
{
    // Moving by 0 from the current offset changes nothing and yields the position.
    const TSysResult<int64> Position = UnixSystem::Seek(File.Get(), 0, SEEK_CUR);
    return Position ? *Position : -1;
}

bool FUnixFileHandle::Seek(int64 NewPosition)
{
    return NewPosition >= 0 && UnixSystem::Seek(File.Get(), NewPosition, SEEK_SET).IsOk();
}

// The offset counts back from the end, so -4 lands four bytes before it; a positive one is
// refused.
bool FUnixFileHandle::SeekFromEnd(int64 NewPositionRelativeToEnd)
{
    return NewPositionRelativeToEnd <= 0 &&
           UnixSystem::Seek(File.Get(), NewPositionRelativeToEnd, SEEK_END).IsOk();
}

bool FUnixFileHandle::Read(uint8* Destination, int64 BytesToRead)
{
    int64 Done = 0;
    // One read may deliver less than asked: 10 bytes can arrive as 6, then 4. Reaching the end
    // early returns false with the bytes so far already in Destination and the position advanced.
    while (Done < BytesToRead)
    {
        const TSysResult<int64> Got = UnixSystem::Read(File.Get(), Destination + Done, BytesToRead - Done);
        if (!Got || *Got == 0)
        {
            return false;
        }
        Done += *Got;
    }
    return BytesToRead >= 0;
}

// A short count is a success here, and 0 for a nonzero request means end of file, distinct from
// -1.
int64 FUnixFileHandle::ReadSome(uint8* Destination, int64 MaxBytesToRead)
{
    if (MaxBytesToRead < 0)
    {
        return -1;
    }
    const TSysResult<int64> Got = UnixSystem::Read(File.Get(), Destination, MaxBytesToRead);
    return Got ? *Got : -1;
}

bool FUnixFileHandle::Write(const uint8* Source, int64 BytesToWrite)
{
    return BytesToWrite >= 0 && UnixSystem::Write(File.Get(), Source, BytesToWrite).IsOk();
}

bool FUnixFileHandle::Flush(bool bFullFlush)
{
    // Writes go straight to the kernel; only reaching the disk takes a call.
    return File.IsValid() && (!bFullFlush || UnixSystem::SyncData(File.Get()).IsOk());
}

bool FUnixFileHandle::Truncate(int64 NewSize)
{
    return NewSize >= 0 && UnixSystem::Truncate(File.Get(), NewSize).IsOk();
}

int64 FUnixFileHandle::Size()
{
    const TSysResult<FFileStatus> Status = UnixSystem::StatFd(File.Get());
    return Status ? Status->Size : -1;
}

bool FUnixFileHandle::Close()
{
    return File.IsValid() && UnixSystem::Close(File).IsOk();
}
