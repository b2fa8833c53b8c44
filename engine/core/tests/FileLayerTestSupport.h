/*
 * Tests derive from the forwarding class and override single operations; whatever they leave alone
 * still reaches the physical platform file, so real files on disk are touched. The sleeper returns
 * at once and keeps each requested wait, so retry loops finish without delay and their waits can
 * be compared afterwards. Neither double puts itself in place: a test does that with scope objects
 * such as FScopedPlatformFile and FScopedRetrySleeper.
 */
#pragma once

// Test doubles of the file layer: a platform file that forwards every call to the Linux one, for tests
// to override the calls they make fail or count, and a sleeper that only records the file manager's
// waits.

#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"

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
    IFileHandle* OpenWriteReplacement(const TCHAR* Filename) override
    {
        return Inner.OpenWriteReplacement(Filename);
    }
    bool DeleteFile(const TCHAR* Filename) override { return Inner.DeleteFile(Filename); }
    // The destination comes first, here as in ReplaceFile and CopyFile. Both parameters have the
    // same type, so swapped arguments still compile and rename the wrong way.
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
    // Bound to the physical platform file rather than the current one, so an installed double does
    // not forward to itself. Overrides in derived classes call through it too.
    IPlatformFile& Inner = FPlatformFileManager::GetPhysicalPlatformFile();
};

class FRecordingSleeper final : public IRetrySleeper
{
public:
    void Sleep(double Seconds) override { Waits.push_back(Seconds); }
    // In seconds and in call order. Nothing here clears it, so a test that checks several
    // operations must do so between them.
    std::vector<double> Waits;
};
