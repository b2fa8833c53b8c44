#pragma once

// Small real trees for the file and folder operations, and platform files that stand in front of the
// real one to make a step fail, count, or change the disk between two steps.

#include "Containers/String.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A temporary folder per test with the helpers that build and read back what the operations touch.
class CairnboxFileTest : public testing::Test
{
protected:
    // Root/Relative, written with exactly Mode (the mode bits decide read-only, as root too).
    std::string File(const std::string& Relative, const std::string& Contents, unsigned Mode = 0644) const;
    std::string Folder(const std::string& Relative) const;
    std::string Link(const std::string& Relative, const std::string& Target) const;
    std::string Path(const std::string& Relative) const { return Temp.Root() + "/" + Relative; }

    static std::string Contents(const std::string& FullPath);
    static bool Exists(const std::string& FullPath); // without following a final link
    static bool IsReadOnlyMode(const std::string& FullPath);
    // Every entry below FullPath (relative, sorted), links not followed.
    static std::vector<std::string> Entries(const std::string& FullPath);

    FTempFolder Temp;
};

// Passes every call to the real platform file; tests override the calls they change. Put in place
// with FScopedPlatformFile.
class FForwardingPlatformFile : public IPlatformFile
{
public:
    FForwardingPlatformFile() : Inner(FPlatformFileManager::GetPhysicalPlatformFile()) {}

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
    bool MoveFile(const TCHAR* To, const TCHAR* From) override { return Inner.MoveFile(To, From); }
    bool ReplaceFile(const TCHAR* To, const TCHAR* From) override { return Inner.ReplaceFile(To, From); }
    bool CopyFile(const TCHAR* To, const TCHAR* From) override { return Inner.CopyFile(To, From); }
    bool CreateDirectory(const TCHAR* Directory) override { return Inner.CreateDirectory(Directory); }
    bool CreateDirectoryTree(const TCHAR* Directory) override { return Inner.CreateDirectoryTree(Directory); }
    bool DeleteDirectory(const TCHAR* Directory) override { return Inner.DeleteDirectory(Directory); }
    bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) override
    {
        return Inner.IterateDirectory(Directory, Visitor);
    }
    void FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory,
                              const TCHAR* FileExtension) override
    {
        Inner.FindFilesRecursively(FoundFiles, Directory, FileExtension);
    }
    bool DeleteDirectoryRecursively(const TCHAR* Directory) override
    {
        return Inner.DeleteDirectoryRecursively(Directory);
    }

protected:
    IPlatformFile& Inner;
};

// Records the file manager's waits instead of sleeping them.
class FRecordingSleeper : public IRetrySleeper
{
public:
    void Sleep(double Seconds) override { Waits.push_back(Seconds); }
    std::vector<double> Waits;
};
