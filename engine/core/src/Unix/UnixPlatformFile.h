/*
 * Declares a platform file that adds no data members, so each call stands alone and takes its path
 * afresh. Failures surface as false, -1, a null handle or a zero date, without the system error.
 */
#pragma once

#include "HAL/PlatformFile.h"

// The Linux platform file: every call resolves the path once and works through the system-call
// wrappers of UnixSystem.h.
class FUnixPlatformFile final : public IPlatformFile
{
public:
    bool FileExists(const TCHAR* Filename) override;
    bool DirectoryExists(const TCHAR* Directory) override;
    int64 FileSize(const TCHAR* Filename) override;
    bool IsReadOnly(const TCHAR* Filename) override;
    bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) override;
    FDateTime GetTimeStamp(const TCHAR* Filename) override;
    bool IsSameFile(const TCHAR* A, const TCHAR* B) override;

    IFileHandle* OpenRead(const TCHAR* Filename, bool bAllowWrite) override;
    IFileHandle* OpenWrite(const TCHAR* Filename, bool bAppend, bool bAllowRead) override;
    // Keeps the contents and starts at the end, whereas OpenWrite without bAppend empties the
    // file.
    IFileHandle* OpenWriteExisting(const TCHAR* Filename, bool bAllowRead) override;
    IFileHandle* OpenWriteReplacement(const TCHAR* Filename) override;

    // Removes a link itself, although the queries above follow links.
    bool DeleteFile(const TCHAR* Filename) override;
    // Fails if To exists; ReplaceFile is the call that overwrites.
    bool MoveFile(const TCHAR* To, const TCHAR* From) override;
    bool ReplaceFile(const TCHAR* To, const TCHAR* From) override;
    bool CopyFile(const TCHAR* To, const TCHAR* From) override;

    bool CreateDirectory(const TCHAR* Directory) override;
    bool CreateDirectoryTree(const TCHAR* Directory) override;
    // A folder that is already missing counts as deleted.
    bool DeleteDirectory(const TCHAR* Directory) override;

    using IPlatformFile::IterateDirectory;
    // A folder that cannot be opened yields true, as a completed walk does.
    bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) override;
    void FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory,
                              const TCHAR* FileExtension) override;
    bool DeleteDirectoryRecursively(const TCHAR* Directory) override;
};
