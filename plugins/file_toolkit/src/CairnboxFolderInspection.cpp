#include "CairnboxBPLibrary.h"
#include "CairnboxPathText.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformFile.h"

using Cairnbox::NamesNoFile;

TMap<FString, int64> UCairnboxBPLibrary::GetAllFileSizes(const FString& FolderPath)
{
    TMap<FString, int64> Sizes;
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FolderPath) || !PlatformFile.DirectoryExists(*FolderPath))
    {
        return Sizes;
    }
    TArray<FString> Found;
    PlatformFile.FindFilesRecursively(Found, *FolderPath, /*FileExtension=*/nullptr);
    // The keys follow a folder path that ends in "\" with no "/", as where "\" separates; on Linux it is
    // part of the folder's name, so the size is asked for under the path that names the file.
    const bool bKeysLackSeparator = FolderPath.EndsWith(FString(TEXT("\\")), ESearchCase::CaseSensitive);
    IFileManager& FileManager = IFileManager::Get();
    for (FString& Path : Found)
    {
        const int64 Size = bKeysLackSeparator
                               ? FileManager.FileSize(*(FolderPath + TEXT("/") + Path.Mid(FolderPath.Len())))
                               : FileManager.FileSize(*Path);
        // Paths equal but for ASCII case (two files of a case-sensitive folder) share one entry, which
        // the map's own rule gives the later path and size in the earlier entry's place.
        Sizes.Add(std::move(Path), int64(Size));
    }
    return Sizes;
}

int32 UCairnboxBPLibrary::GetFileCount(const FString& FolderPath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FolderPath) || !PlatformFile.DirectoryExists(*FolderPath))
    {
        return 0;
    }
    TArray<FString> Found;
    PlatformFile.FindFilesRecursively(Found, *FolderPath, /*FileExtension=*/nullptr);
    return Found.Num();
}

bool UCairnboxBPLibrary::IsFolderEmpty(const FString& FolderPath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    if (NamesNoFile(FolderPath) || !PlatformFile.DirectoryExists(*FolderPath))
    {
        return false;
    }
    return PlatformFile.IterateDirectory(*FolderPath, [](const TCHAR*, bool) { return false; });
}
