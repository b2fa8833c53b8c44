#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
#include "Unix/FolderStack.h"
#include "Unix/NativePath.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <string>
#include <vector>

namespace
{
using FFolders = TFolderStack<FString>;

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

// Lists the deepest folder: its files go to FoundFiles (the folder's key prefix and the name), its
// subfolders (never links to folders) are kept to enter.
void ListFolder(FFolders::FLevel& Folder, const FString& Extension, TArray<FString>& FoundFiles)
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
        FString Path = Folder.Extra + FPaths::FromNativePath(Entry.Name);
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

    FFolders Folders;
    if (!Folders.Push(std::move(*Top), std::move(Prefix)))
    {
        return;
    }
    ListFolder(Folders.Top(), Extension, FoundFiles);
    while (!Folders.IsEmpty())
    {
        FFileDescriptor Child;
        if (!Folders.OpenNextSubfolder(Child, [](int, const std::string&, int) {}))
        {
            Folders.Pop();
            continue;
        }
        FFolders::FLevel& Parent = Folders.Top();
        FString ChildPrefix = Parent.Extra + FPaths::FromNativePath(Parent.Subfolders[Parent.Next - 1]);
        ChildPrefix.AppendChar(u'/');
        if (Folders.Push(std::move(Child), std::move(ChildPrefix)))
        {
            ListFolder(Folders.Top(), Extension, FoundFiles);
        }
    }
}
