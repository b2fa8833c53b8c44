/*
 * Makes Linux calls and hands their outcome back as TSysResult values. Most calls run inside
 * Retry, and the result then goes through Done or Count, which turn a negative return into the
 * errno and the call's name; functions that yield a descriptor, a structure or a string make that
 * check themselves. errno is the link between these steps, so nothing that could change it may run
 * between a failed call and FromErrno. The wrappers keep no state of their own.
 */
#include "Unix/UnixSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace
{
// Runs Call until it stops failing with EINTR.
template <typename CallType>
auto Retry(CallType&& Call)
{
    for (;;)
    {
        const auto Result = Call();
        // errno counts only after a negative result, because a successful call may leave an old
        // EINTR in it. Call must therefore return a signed number that is negative on failure.
        if (!(Result < 0 && errno == EINTR))
        {
            return Result;
        }
    }
}

FFileStatus ToStatus(const struct stat& Info)
{
    FFileStatus Status;
    Status.Device = static_cast<uint64>(Info.st_dev);
    Status.Inode = static_cast<uint64>(Info.st_ino);
    // The whole st_mode is kept, file type bits included, since IsRegular, IsDirectory and
    // IsSymlink read the type from it. A plain file with rw-r--r-- gives 0100644.
    Status.Mode = static_cast<uint32>(Info.st_mode);
    Status.Owner = static_cast<uint32>(Info.st_uid);
    Status.Group = static_cast<uint32>(Info.st_gid);
    Status.Size = static_cast<int64>(Info.st_size);
    Status.ModifiedSeconds = static_cast<int64>(Info.st_mtim.tv_sec);
    Status.ModifiedNanoseconds = static_cast<int64>(Info.st_mtim.tv_nsec);
    Status.AccessedSeconds = static_cast<int64>(Info.st_atim.tv_sec);
    Status.AccessedNanoseconds = static_cast<int64>(Info.st_atim.tv_nsec);
    return Status;
}

TSysResult<void> Done(int Result, const char* Call)
{
    if (Result < 0)
    {
        return FSysError::FromErrno(Call);
    }
    return {};
}

// Zero is passed on as a success, not an error: for read, getdents64 and copy_file_range it is how
// the end shows.
TSysResult<int64> Count(ssize_t Result, const char* Call)
{
    if (Result < 0)
    {
        return FSysError::FromErrno(Call);
    }
    return static_cast<int64>(Result);
}
} // namespace

bool FFileStatus::IsRegular() const
{
    return S_ISREG(Mode);
}

bool FFileStatus::IsDirectory() const
{
    return S_ISDIR(Mode);
}

bool FFileStatus::IsSymlink() const
{
    return S_ISLNK(Mode);
}

bool FFileStatus::IsReadOnly() const
{
    // Mode 0100444 has none of the bits 0222 and is read-only; 0100464 still has 0020, the group's
    // write bit, and is not.
    return (Mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void FFileDescriptor::Reset(int NewFd)
{
    // A negative Fd means that nothing is held. NewFd must not be the descriptor already held,
    // which would be closed here and then stored again.
    if (Fd >= 0)
    {
        ::close(Fd);
    }
    Fd = NewFd;
}

namespace UnixSystem
{
int CurrentDirectory()
{
    return AT_FDCWD;
}

TSysResult<FFileDescriptor> OpenAt(int DirFd, const char* Path, int Flags, uint32 Mode)
{
    // O_CLOEXEC goes into the open itself, so no other thread can start a program between the
    // opening and a later fcntl. Mode matters only when Flags can create a file, and the umask
    // then narrows it.
    const int Fd = Retry([&] { return ::openat(DirFd, Path, Flags | O_CLOEXEC, static_cast<mode_t>(Mode)); });
    if (Fd < 0)
    {
        return FSysError::FromErrno("openat");
    }
    return FFileDescriptor(Fd);
}

TSysResult<FFileStatus> StatAt(int DirFd, const char* Path, ESymlinks Links)
{
    struct stat Info;
    // Without AT_SYMLINK_NOFOLLOW the status is that of the link's target, and IsSymlink could not
    // be true for it.
    const int Flags = Links == ESymlinks::DoNotFollow ? AT_SYMLINK_NOFOLLOW : 0;
    if (Retry([&] { return ::fstatat(DirFd, Path, &Info, Flags); }) < 0)
    {
        return FSysError::FromErrno("fstatat");
    }
    return ToStatus(Info);
}

TSysResult<FFileStatus> StatFd(int Fd)
{
    struct stat Info;
    if (Retry([&] { return ::fstat(Fd, &Info); }) < 0)
    {
        return FSysError::FromErrno("fstat");
    }
    return ToStatus(Info);
}

TSysResult<void> UnlinkAt(int DirFd, const char* Path, int Flags)
{
    return Done(Retry([&] { return ::unlinkat(DirFd, Path, Flags); }), "unlinkat");
}

TSysResult<void> RenameAt(int FromDir, const char* From, int ToDir, const char* To, ERename Mode)
{
    if (Mode == ERename::Replace)
    {
        return Done(Retry([&] { return ::renameat(FromDir, From, ToDir, To); }), "renameat");
    }
    // The kernel checks for the destination and renames in one step, so a file that appears at the
    // last moment is not overwritten, as it could be after a separate check.
    return Done(Retry([&] { return ::renameat2(FromDir, From, ToDir, To, RENAME_NOREPLACE); }), "renameat2");
}

TSysResult<void> LinkAt(int FromDir, const char* From, int ToDir, const char* To, int Flags)
{
    return Done(Retry([&] { return ::linkat(FromDir, From, ToDir, To, Flags); }), "linkat");
}

TSysResult<void> MkdirAt(int DirFd, const char* Path, uint32 Mode)
{
    return Done(Retry([&] { return ::mkdirat(DirFd, Path, static_cast<mode_t>(Mode)); }), "mkdirat");
}

TSysResult<void> ChmodAt(int DirFd, const char* Path, uint32 Mode)
{
    return Done(Retry([&] { return ::fchmodat(DirFd, Path, static_cast<mode_t>(Mode), 0); }), "fchmodat");
}

TSysResult<void> AccessAt(int DirFd, const char* Path, int Mode)
{
    // With flags 0 the check uses the real user and group ids, not the effective ones that an open
    // would use.
    return Done(Retry([&] { return ::faccessat(DirFd, Path, Mode, 0); }), "faccessat");
}

TSysResult<void> ChmodFd(int Fd, uint32 Mode)
{
    // The mask drops the file type bits, so a full FFileStatus::Mode can be passed: 0100644
    // becomes 0644.
    return Done(Retry([&] { return ::fchmod(Fd, static_cast<mode_t>(Mode & 07777)); }), "fchmod");
}

TSysResult<void> ChownFd(int Fd, uint32 Owner, uint32 Group)
{
    return Done(Retry([&] { return ::fchown(Fd, static_cast<uid_t>(Owner), static_cast<gid_t>(Group)); }),
                "fchown");
}

TSysResult<void> SetTimesFd(int Fd, const FClockTime& Accessed, const FClockTime& Modified)
{
    // futimens takes the access time first and the modification time second; swapped entries would
    // be stored without an error.
    const timespec Times[2] = {
        {static_cast<time_t>(Accessed.Seconds), static_cast<long>(Accessed.Nanoseconds)},
        {static_cast<time_t>(Modified.Seconds), static_cast<long>(Modified.Nanoseconds)}};
    return Done(Retry([&] { return ::futimens(Fd, Times); }), "futimens");
}

TSysResult<int64> Read(int Fd, void* Buffer, int64 Size)
{
    return Count(Retry([&] { return ::read(Fd, Buffer, static_cast<size_t>(Size)); }), "read");
}

TSysResult<int64> Write(int Fd, const void* Buffer, int64 Size)
{
    const auto* Bytes = static_cast<const char*>(Buffer);
    int64 Written = 0;
    // A write may take only part of the data. With Size 10 and a first call that takes 6, the next
    // one starts at Bytes + 6 with 4 left. If a later call fails, the earlier bytes are already
    // written, though the error does not say how many.
    while (Written < Size)
    {
        const ssize_t Got =
            Retry([&] { return ::write(Fd, Bytes + Written, static_cast<size_t>(Size - Written)); });
        if (Got < 0)
        {
            return FSysError::FromErrno("write");
        }
        // A return of 0 sets no errno and makes no progress, so it has to end the loop as an error
        // of its own.
        if (Got == 0)
        {
            return FSysError{ENOSPC, "write"};
        }
        Written += Got;
    }
    return Written;
}

TSysResult<int64> Seek(int Fd, int64 Offset, int Whence)
{
    const off_t Result = ::lseek(Fd, static_cast<off_t>(Offset), Whence);
    if (Result < 0)
    {
        return FSysError::FromErrno("lseek");
    }
    return static_cast<int64>(Result);
}

TSysResult<void> Truncate(int Fd, int64 Size)
{
    return Done(Retry([&] { return ::ftruncate(Fd, static_cast<off_t>(Size)); }), "ftruncate");
}

TSysResult<void> SyncData(int Fd)
{
    // fdatasync also writes the metadata needed to read the data back, such as a changed size, but
    // may leave out the file times.
    return Done(Retry([&] { return ::fdatasync(Fd); }), "fdatasync");
}

TSysResult<void> SyncFile(int Fd)
{
    return Done(Retry([&] { return ::fsync(Fd); }), "fsync");
}

TSysResult<int64> CopyFileRange(int InFd, int OutFd, int64 Size)
{
    // Null offsets make the kernel use and advance the offsets of both descriptors, so a repeated
    // call goes on where the last one stopped.
    return Count(
        Retry([&] { return ::copy_file_range(InFd, nullptr, OutFd, nullptr, static_cast<size_t>(Size), 0); }),
        "copy_file_range");
}

TSysResult<int64> GetDents(int DirFd, void* Buffer, size_t Size)
{
    return Count(Retry([&] { return ::getdents64(DirFd, Buffer, Size); }), "getdents64");
}

TSysResult<void> SetLease(int Fd, int LeaseType)
{
    return Done(Retry([&] { return ::fcntl(Fd, F_SETLEASE, LeaseType); }), "fcntl(F_SETLEASE)");
}

TSysResult<void> SetOwnerSignal(int Fd, int Signal)
{
    return Done(Retry([&] { return ::fcntl(Fd, F_SETSIG, Signal); }), "fcntl(F_SETSIG)");
}

TSysResult<void> SetStatusFlags(int Fd, int Flags)
{
    return Done(Retry([&] { return ::fcntl(Fd, F_SETFL, Flags); }), "fcntl(F_SETFL)");
}

TSysResult<void> Close(FFileDescriptor& File)
{
    if (!File.IsValid())
    {
        return {};
    }
    // Release takes the number out of File before the close, so it is not closed a second time
    // when the close reports an error; by then another thread may have been given the same number.
    return Done(::close(File.Release()), "close");
}

TSysResult<std::string> ReadLink(const char* Path)
{
    std::string Buffer(PATH_MAX, '\0');
    for (;;)
    {
        const ssize_t Length = ::readlink(Path, Buffer.data(), Buffer.size());
        if (Length < 0)
        {
            return FSysError::FromErrno("readlink");
        }
        // readlink cuts a long target without an error and adds no terminator, so only a length
        // below the buffer's size proves the target whole. A result that fills all PATH_MAX bytes
        // is read again with twice the room.
        if (static_cast<size_t>(Length) < Buffer.size())
        {
            Buffer.resize(static_cast<size_t>(Length));
            return Buffer;
        }
        // The target may have been cut short: try again with more room.
        Buffer.resize(Buffer.size() * 2);
    }
}

TSysResult<std::string> GetWorkingDirectory()
{
    std::string Buffer(PATH_MAX, '\0');
    for (;;)
    {
        if (::getcwd(Buffer.data(), Buffer.size()) != nullptr)
        {
            // getcwd ends the path with a zero byte; the padding from there on is cut off.
            Buffer.resize(Buffer.find('\0'));
            return Buffer;
        }
        // ERANGE alone means that the buffer was too small. Other errors, such as ENOENT for a
        // removed directory, would not go away with more room.
        if (errno != ERANGE)
        {
            return FSysError::FromErrno("getcwd");
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

TSysResult<void> ChangeDirectory(const char* Path)
{
    // The working directory belongs to the whole process, so this changes what relative paths mean
    // in every thread.
    return Done(Retry([&] { return ::chdir(Path); }), "chdir");
}

int GetProcessId()
{
    return static_cast<int>(::getpid());
}

TSysResult<FClockTime> ClockGetTime(int ClockId)
{
    timespec Time{};
    if (::clock_gettime(static_cast<clockid_t>(ClockId), &Time) < 0)
    {
        return FSysError::FromErrno("clock_gettime");
    }
    return FClockTime{static_cast<int64>(Time.tv_sec), static_cast<int64>(Time.tv_nsec)};
}

TSysResult<void> GetRandom(void* Buffer, size_t Size)
{
    auto* Bytes = static_cast<char*>(Buffer);
    size_t Filled = 0;
    // getrandom may return fewer bytes than asked for, above all for large requests, so the rest
    // is requested until Size is reached. Flags 0 waits until the kernel's generator has been
    // seeded.
    while (Filled < Size)
    {
        const ssize_t Got = Retry([&] { return ::getrandom(Bytes + Filled, Size - Filled, 0); });
        if (Got < 0)
        {
            return FSysError::FromErrno("getrandom");
        }
        Filled += static_cast<size_t>(Got);
    }
    return {};
}

TSysResult<uint64> GetSoftLimit(int Resource)
{
    struct rlimit Limit;
    if (::getrlimit(static_cast<__rlimit_resource_t>(Resource), &Limit) < 0)
    {
        return FSysError::FromErrno("getrlimit");
    }
    // RLIM_INFINITY is mapped by name, so the result does not depend on its value or on the width
    // of rlim_t.
    return Limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64>(Limit.rlim_cur);
}
} // namespace UnixSystem
