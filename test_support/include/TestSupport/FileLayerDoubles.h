#pragma once

// Test doubles of the file layer, for its own tests and for the file operations' tests: a platform
// file that forwards every call to the Linux one, for tests to override the calls they make fail or
// count, and a sleeper that only records the file manager's waits; a file that even root cannot delete.

#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

class FForwardingPlatformFile : public IPlatformFile
{
public:
    bool FileExists(const TCHAR* Filename) override { return Inner.FileExists(Filename); }
    bool DirectoryExists(const TCHAR* Directory) override { return Inner.DirectoryExists(Directory); }
    int64 FileSize(const TCHAR* Filename) override { return Inner.FileSize(Filename); }
    bool IsReadOnly(const TCHAR* Filename) override { return Inner.IsReadOnly(Filename); }
    bool SetReadOnly(const TCHAR* Filename, bool bValue) override
    {
        return Inner.SetReadOnly(Filename, bValue);
    }
    FDateTime GetTimeStamp(const TCHAR* Filename) override { return Inner.GetTimeStamp(Filename); }
    bool IsSameFile(const TCHAR* A, const TCHAR* B) override { return Inner.IsSameFile(A, B); }
    IFileHandle* OpenRead(const TCHAR* Filename, bool bAllowWrite) override
    {
        return Inner.OpenRead(Filename, bAllowWrite);
    }
    IFileHandle* OpenWrite(const TCHAR* Filename, bool bAppend, bool bAllowRead) override
    {
        return Inner.OpenWrite(Filename, bAppend, bAllowRead);
    }
    IFileHandle* OpenWriteExisting(const TCHAR* Filename, bool bAllowRead) override
    {
        return Inner.OpenWriteExisting(Filename, bAllowRead);
    }
    IFileHandle* OpenWriteReplacement(const TCHAR* Filename) override
    {
        return Inner.OpenWriteReplacement(Filename);
    }
    bool DeleteFile(const TCHAR* Filename) override { return Inner.DeleteFile(Filename); }
    bool MoveFile(const TCHAR* To, const TCHAR* From) override { return Inner.MoveFile(To, From); }
    bool ReplaceFile(const TCHAR* To, const TCHAR* From) override { return Inner.ReplaceFile(To, From); }
    bool CopyFile(const TCHAR* To, const TCHAR* From) override { return Inner.CopyFile(To, From); }
    bool CreateDirectory(const TCHAR* Directory) override { return Inner.CreateDirectory(Directory); }
    bool CreateDirectoryTree(const TCHAR* Directory) override { return Inner.CreateDirectoryTree(Directory); }
    bool DeleteDirectory(const TCHAR* Directory) override { return Inner.DeleteDirectory(Directory); }
    using IPlatformFile::IterateDirectory;
    bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) override
    {
        return Inner.IterateDirectory(Directory, Visitor);
    }
    void FindFilesRecursively(TArray<FString>& Found, const TCHAR* Directory, const TCHAR* Extension) override
    {
        Inner.FindFilesRecursively(Found, Directory, Extension);
    }
    bool DeleteDirectoryRecursively(const TCHAR* Directory) override
    {
        return Inner.DeleteDirectoryRecursively(Directory);
    }

protected:
    IPlatformFile& Inner = FPlatformFileManager::GetPhysicalPlatformFile();
};

class FRecordingSleeper final : public IRetrySleeper
{
public:
    void Sleep(double Seconds) override { Waits.push_back(Seconds); }
    std::vector<double> Waits;
};

// Marks a file immutable for the object's lifetime, where the file system allows it (ext4, xfs, btrfs
// as root; not tmpfs), so that a delete meets an entry it cannot remove.
class FImmutableFile
{
public:
    explicit FImmutableFile(const std::filesystem::path& InPath) : Path(InPath) { bImmutable = Set(true); }
    ~FImmutableFile()
    {
        if (bImmutable)
        {
            Set(false);
        }
    }
    FImmutableFile(const FImmutableFile&) = delete;
    FImmutableFile& operator=(const FImmutableFile&) = delete;
    bool IsImmutable() const { return bImmutable; }

private:
    bool Set(bool bOn) const
    {
        const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        int Flags = 0;
        bool bDone = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
        Flags = bOn ? (Flags | FS_IMMUTABLE_FL) : (Flags & ~FS_IMMUTABLE_FL);
        bDone = bDone && ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
        if (Fd >= 0)
        {
            ::close(Fd);
        }
        return bDone;
    }

    std::filesystem::path Path;
    bool bImmutable = false;
};
