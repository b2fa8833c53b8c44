#pragma once

// One thin wrapper per system call that the engine makes, in the manner of a C library, with EINTR
// handled here once and every failure returned as the errno and the call's name. Generic UNIX code
// only: nothing here knows about engine paths or the Windows behaviour mapped onto it. Names are byte
// strings exactly as the kernel takes them. Every descriptor is opened close-on-exec, so a started
// program never inherits one.

#include "CoreTypes.h"
#include "HAL/FileDescriptor.h"
#include "Unix/SysResult.h"

#include <cstddef>
#include <string>

// Whether a call on the last component of a path goes on to what a symbolic link names. There is no
// default: every caller says which it means.
enum class ESymlinks
{
    Follow,
    DoNotFollow,
};

// A clock reading or a file time: seconds since the clock's start (1970-01-01 00:00:00 UTC for
// CLOCK_REALTIME) and the nanoseconds past them.
struct FClockTime
{
    int64 Seconds = 0;
    int64 Nanoseconds = 0;
};

// What fstatat reports, in the engine's types.
struct FFileStatus
{
    uint64 Device = 0;
    uint64 Inode = 0;
    uint32 Mode = 0;
    uint32 Owner = 0;
    uint32 Group = 0;
    int64 Size = 0;
    // Last write, seconds since 1970-01-01 00:00:00 UTC (rounded down) and the nanoseconds past them.
    int64 ModifiedSeconds = 0;
    int64 ModifiedNanoseconds = 0;
    // Last access, in the same form.
    int64 AccessedSeconds = 0;
    int64 AccessedNanoseconds = 0;

    bool IsRegular() const;
    bool IsDirectory() const;
    bool IsSymlink() const;
    // No write bit for anyone: the mode bits decide, since root may write anything it can open.
    bool IsReadOnly() const;
    bool IsSameFile(const FFileStatus& Other) const { return Device == Other.Device && Inode == Other.Inode; }
};

enum class ERename
{
    // The destination is replaced in one step when it exists.
    Replace,
    // The call fails with EEXIST when the destination exists.
    NoReplace,
};

namespace UnixSystem
{
// The directory descriptor that stands for the current directory in the *at calls.
int CurrentDirectory();

TSysResult<FFileDescriptor> OpenAt(int DirFd, const char* Path, int Flags, uint32 Mode = 0);
TSysResult<FFileStatus> StatAt(int DirFd, const char* Path, ESymlinks Links);
TSysResult<FFileStatus> StatFd(int Fd);
// Flags 0 removes a non-directory, AT_REMOVEDIR an empty directory. Never follows a link.
TSysResult<void> UnlinkAt(int DirFd, const char* Path, int Flags);
TSysResult<void> RenameAt(int FromDir, const char* From, int ToDir, const char* To, ERename Mode);
// A new name for an existing file; with AT_EMPTY_PATH and an empty From, for the open file FromDir.
TSysResult<void> LinkAt(int FromDir, const char* From, int ToDir, const char* To, int Flags);
TSysResult<void> MkdirAt(int DirFd, const char* Path, uint32 Mode);
// Linux changes the mode of a link's target only; a link has no mode of its own.
TSysResult<void> ChmodAt(int DirFd, const char* Path, uint32 Mode);
TSysResult<void> AccessAt(int DirFd, const char* Path, int Mode);
// The permission bits (Mode & 07777) of the open file.
TSysResult<void> ChmodFd(int Fd, uint32 Mode);
// The owner and group of the open file; only root may give a file away.
TSysResult<void> ChownFd(int Fd, uint32 Owner, uint32 Group);
// The last access and last write times of the open file, as FFileStatus gives them.
TSysResult<void> SetTimesFd(int Fd, const FClockTime& Accessed, const FClockTime& Modified);

// Reads at most Size bytes; 0 at the end of the file.
TSysResult<int64> Read(int Fd, void* Buffer, int64 Size);
// Writes all Size bytes, however many calls that takes.
TSysResult<int64> Write(int Fd, const void* Buffer, int64 Size);
TSysResult<int64> Seek(int Fd, int64 Offset, int Whence);
TSysResult<void> Truncate(int Fd, int64 Size);
TSysResult<void> SyncData(int Fd);
// The file's data and its metadata (mode, owner, times), or a folder's entries, on the disk.
TSysResult<void> SyncFile(int Fd);
// One kernel-side copy of at most Size bytes from the current offsets; 0 at the end of the input.
TSysResult<int64> CopyFileRange(int InFd, int OutFd, int64 Size);
// Raw linux_dirent64 records of the open directory; 0 at its end.
TSysResult<int64> GetDents(int DirFd, void* Buffer, size_t Size);
// F_SETLEASE: F_WRLCK succeeds only while no other descriptor has the file open; F_UNLCK gives it up.
TSysResult<void> SetLease(int Fd, int LeaseType);
// F_SETSIG: the signal that tells the descriptor's owner of events on it (a lease being broken, for
// one); 0 is SIGIO, whose default action ends the process.
TSysResult<void> SetOwnerSignal(int Fd, int Signal);
// F_SETFL: the file status flags that may change after opening (O_NONBLOCK, O_APPEND, ...).
TSysResult<void> SetStatusFlags(int Fd, int Flags);
// Closes and reports the error of the close itself (a delayed write error, for instance). Not retried
// on EINTR: Linux has released the descriptor by then.
TSysResult<void> Close(FFileDescriptor& File);

TSysResult<std::string> ReadLink(const char* Path);
TSysResult<std::string> GetWorkingDirectory();
TSysResult<void> ChangeDirectory(const char* Path);
// The calling process's id; getpid cannot fail.
int GetProcessId();
// The time of the clock ClockId (CLOCK_REALTIME, CLOCK_MONOTONIC, ...).
TSysResult<FClockTime> ClockGetTime(int ClockId);
// Fills the whole buffer from the kernel's cryptographic generator.
TSysResult<void> GetRandom(void* Buffer, size_t Size);
// getrlimit: the soft limit of Resource (RLIMIT_NOFILE, ...); UINT64_MAX when it is unlimited.
TSysResult<uint64> GetSoftLimit(int Resource);
} // namespace UnixSystem
