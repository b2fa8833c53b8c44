#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
#include "Unix/NativePath.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <string>
#include <vector>

namespace
{
// ".ext" or "ext" as the ending ".ext" that kept names carry; empty keeps every name.
FString ExtensionFilter(const TCHAR* FileExtension)
{
    FString Extension(FileExtension != nullptr ? FileExtension : TEXT(""));
    if (!Extension.IsEmpty() && Extension[0] != u'.')
    {
        Extension = FString(TEXT(".")) + Extension;
    }
    return Extension;
}

bool IsFileEntry(int DirFd, const FDirectoryEntry& Entry, EEntryKind Kind)
{
    if (Kind == EEntryKind::File)
    {
        return true;
    }
    if (Kind != EEntryKind::Symlink)
    {
        return false;
    }
    // A link to a file counts as that file; what it names is only looked at, never entered.
    const TSysResult<FFileStatus> Target = UnixSystem::StatAt(DirFd, Entry.Name.c_str(), ESymlinks::Follow);
    return Target && Target->IsRegular();
}

// One folder being walked: its descriptor, its key prefix, and the subfolders still to enter.
struct FFolder
{
    FFileDescriptor Dir;
    FString Prefix;
    std::vector<std::string> Subfolders;
    size_t Next = 0;
};

// Lists Folder: its files go to FoundFiles, its subfolders (never links to folders) are kept to enter.
void ListFolder(FFolder& Folder, const FString& Extension, TArray<FString>& FoundFiles)
{
    TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Folder.Dir.Get());
    if (!Entries)
    {
        return;
    }
    for (FDirectoryEntry& Entry : *Entries)
    {
        const EEntryKind Kind = ResolveKind(Folder.Dir.Get(), Entry);
        if (Kind == EEntryKind::Directory)
        {
            Folder.Subfolders.push_back(std::move(Entry.Name));
            continue;
        }
        if (!IsFileEntry(Folder.Dir.Get(), Entry, Kind))
        {
            continue;
        }
        FString Path = Folder.Prefix + FPaths::FromNativePath(Entry.Name);
        if (Extension.IsEmpty() || Path.EndsWith(Extension, ESearchCase::IgnoreCase))
        {
            FoundFiles.Add(std::move(Path));
        }
    }
}
} // namespace

void FUnixPlatformFile::FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory,
                                             const TCHAR* FileExtension)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return;
    }
    // The folder itself is the caller's: a link given as the folder is followed, like any path.
    TSysResult<FFileDescriptor> Top =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Native.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Top)
    {
        return;
    }
    const FString Extension = ExtensionFilter(FileExtension);
    FString Prefix(Directory != nullptr ? Directory : TEXT(""));
    if (NativePath::NeedsSeparator(Directory))
    {
        Prefix.AppendChar(u'/');
    }

    // Depth first with one open descriptor per level, so a wide tree costs no more descriptors than a
    // narrow one.
    std::vector<FFolder> Stack;
    Stack.push_back(FFolder{std::move(*Top), std::move(Prefix), {}, 0});
    ListFolder(Stack.back(), Extension, FoundFiles);
    while (!Stack.empty())
    {
        FFolder& Folder = Stack.back();
        if (Folder.Next == Folder.Subfolders.size())
        {
            Stack.pop_back();
            continue;
        }
        const std::string& Name = Folder.Subfolders[Folder.Next++];
        TSysResult<FFileDescriptor> Child = OpenSubdirectory(Folder.Dir.Get(), Name);
        if (!Child)
        {
            continue;
        }
        FString ChildPrefix = Folder.Prefix + FPaths::FromNativePath(Name);
        ChildPrefix.AppendChar(u'/');
        Stack.push_back(FFolder{std::move(*Child), std::move(ChildPrefix), {}, 0});
        ListFolder(Stack.back(), Extension, FoundFiles);
    }
}
