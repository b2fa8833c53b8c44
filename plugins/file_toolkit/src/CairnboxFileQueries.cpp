/*
 * Answers questions about single files by asking the file layer anew on every call; nothing is
 * cached or changed. Each query turns away a path with a NUL before the path goes on as C text,
 * then one where no file exists. The size queries share SizeOfFile; the others ask the platform
 * file directly.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxPathText.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"
#include "Misc/Paths.h"

using Cairnbox::NamesNoFile;

namespace
{
// The size of an existing file, or -1 for no file or one whose size cannot be read.
int64 SizeOfFile(const FString& FilePath)
{
    if (NamesNoFile(FilePath) || !FPaths::FileExists(FilePath))
    {
        return -1;
    }
    return IFileManager::Get().FileSize(*FilePath);
}
} // namespace

bool UCairnboxBPLibrary::DoesFileExist(const FString& FilePath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    return !NamesNoFile(FilePath) && PlatformFile.FileExists(*FilePath);
}

int64 UCairnboxBPLibrary::GetFileSize(const FString& FilePath)
{
    return SizeOfFile(FilePath);
}

bool UCairnboxBPLibrary::IsFileReadOnly(const FString& FilePath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FilePath) || !PlatformFile.FileExists(*FilePath))
    {
        // No file gives the same answer as a writable one; DoesFileExist tells them apart.
        return false;
    }
    return PlatformFile.IsReadOnly(*FilePath);
}

bool UCairnboxBPLibrary::GetFileModificationDate(const FString& FilePath, FDateTime& OutModificationDate)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FilePath) || !PlatformFile.FileExists(*FilePath))
    {
        // The caller's date stays as it was.
        return false;
    }
    OutModificationDate = PlatformFile.GetTimeStamp(*FilePath);
    return true;
}

bool UCairnboxBPLibrary::CheckFileModificationDate(const FString& FilePath, const FDateTime& ReferenceDate)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FilePath) || !PlatformFile.FileExists(*FilePath))
    {
        return false;
    }
    // Strictly later: a file stamped exactly at ReferenceDate gives false.
    return PlatformFile.GetTimeStamp(*FilePath).GetTicks() > ReferenceDate.GetTicks();
}

bool UCairnboxBPLibrary::CompareFileSizes(const FString& FilePath1, const FString& FilePath2,
                                          int64& Difference)
{
    const int64 Size1 = SizeOfFile(FilePath1);
    const int64 Size2 = SizeOfFile(FilePath2);
    // Tested before subtracting: a missing first file against one of 10 bytes would otherwise pass
    // for a difference of -11.
    if (Size1 == -1 || Size2 == -1)
    {
        return false;
    }
    // Signed, first minus second: 300 and 500 bytes give -200.
    Difference = Size1 - Size2;
    return true;
}
