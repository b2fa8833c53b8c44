#include "CairnboxBPLibrary.h"
#include "CairnboxPathText.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"
#include "Misc/Paths.h"

using Cairnbox::NamesNoFile;

namespace
{
// The engine's copy refuses two spellings of one full path (ASCII case ignored); the move asks the same
// before it deletes or renames anything. The file layer also refuses one file reached by another
// spelling (a link, a hard link), which no path comparison can see.
bool HaveSameFullPath(const FString& SourceFilePath, const FString& DestFilePath)
{
    return FPaths::ConvertRelativePathToFull(SourceFilePath)
        .Equals(FPaths::ConvertRelativePathToFull(DestFilePath), ESearchCase::IgnoreCase);
}
} // namespace

bool UCairnboxBPLibrary::CopyFile(const FString& SourceFilePath, const FString& DestFilePath)
{
    if (NamesNoFile(SourceFilePath) || NamesNoFile(DestFilePath) || !FPaths::FileExists(SourceFilePath))
    {
        return false;
    }
    return IFileManager::Get().Copy(*DestFilePath, *SourceFilePath, /*Replace=*/true,
                                    /*EvenIfReadOnly=*/false,
                                    /*Attributes=*/false, /*Progress=*/nullptr, /*ReadFlags=*/0,
                                    /*WriteFlags=*/0) == COPY_OK;
}

bool UCairnboxBPLibrary::MoveFile(const FString& SourceFilePath, const FString& DestFilePath)
{
    if (NamesNoFile(SourceFilePath) || NamesNoFile(DestFilePath) || !FPaths::FileExists(SourceFilePath))
    {
        return false;
    }
    if (HaveSameFullPath(SourceFilePath, DestFilePath))
    {
        return false;
    }
    return IFileManager::Get().Move(*DestFilePath, *SourceFilePath, /*Replace=*/true,
                                    /*EvenIfReadOnly=*/false,
                                    /*Attributes=*/false, /*bDoNotRetryOrError=*/false);
}

bool UCairnboxBPLibrary::DeleteFileX(const FString& FilePath)
{
    if (NamesNoFile(FilePath) || !FPaths::FileExists(FilePath))
    {
        return false;
    }
    return IFileManager::Get().Delete(*FilePath, /*RequireExists=*/false, /*EvenReadOnly=*/false,
                                      /*Quiet=*/false);
}

bool UCairnboxBPLibrary::DeleteDirectory(const FString& DirectoryPath)
{
    if (DirectoryPath.IsEmpty() || NamesNoFile(DirectoryPath))
    {
        return false;
    }
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (!PlatformFile.DirectoryExists(*DirectoryPath))
    {
        return false;
    }
    return PlatformFile.DeleteDirectoryRecursively(*DirectoryPath);
}
