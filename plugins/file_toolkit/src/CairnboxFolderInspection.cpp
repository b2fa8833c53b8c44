#include "Async/ParallelFor.h"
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
    // Each size is its own question to the file system; on an install of hundreds of thousands of
    // files they are asked side by side, and the answers then go into the map in the search's order.
    TArray<int64> FoundSizes;
    FoundSizes.SetNum(Found.Num());
    IFileManager& FileManager = IFileManager::Get();
    ParallelFor(Found.Num(),
                [&](int32 Index)
                {
                    const FString& Path = Found[Index];
                    FoundSizes[Index] =
                        bKeysLackSeparator
                            ? FileManager.FileSize(*(FolderPath + TEXT("/") + Path.Mid(FolderPath.Len())))
                            : FileManager.FileSize(*Path);
                });
    for (int32 Index = 0; Index < Found.Num(); ++Index)
    {
        // Paths equal but for ASCII case (two files of a case-sensitive folder) share one entry, which
        // the map's own rule gives the later path and size in the earlier entry's place.
        Sizes.Add(std::move(Found[Index]), int64(FoundSizes[Index]));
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
