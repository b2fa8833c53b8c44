#include "Unix/DirectoryReader.h"
#include "Unix/NativePath.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
// Removes Name from the folder DirFd: a file or a link with flags 0, an empty folder with
// AT_REMOVEDIR. Where the folder's missing write permission is what stops it (it does not stop root),
// the owner is given write permission and the removal tried once more, as Windows lets the contents
// of a read-only folder go.
bool RemoveEntry(int DirFd, const std::string& Name, int Flags)
{
    TSysResult<void> Removed = UnixSystem::UnlinkAt(DirFd, Name.c_str(), Flags);
    if (Removed || Removed.Errno() == ENOENT)
    {
        return true;
    }
    if (Removed.Errno() != EACCES && Removed.Errno() != EPERM)
    {
        return false;
    }
    const TSysResult<FFileStatus> Folder = UnixSystem::StatFd(DirFd);
    if (!Folder || !UnixSystem::ChmodAt(DirFd, ".", (Folder->Mode & 07777) | S_IWUSR | S_IXUSR))
    {
        return false;
    }
    Removed = UnixSystem::UnlinkAt(DirFd, Name.c_str(), Flags);
    return Removed || Removed.Errno() == ENOENT;
}

// One folder being emptied: its descriptor and the subfolders still to empty and remove.
struct FFolder
{
    FFileDescriptor Dir;
    std::vector<std::string> Subfolders;
    size_t Next = 0;
};

// Removes every file and link of the folder and keeps its subfolders for later; false when an entry
// could not be listed or removed.
bool ClearFolder(FFolder& Folder)
{
    TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Folder.Dir.Get());
    if (!Entries)
    {
        return false;
    }
    bool bAll = true;
    for (FDirectoryEntry& Entry : *Entries)
    {
        if (ResolveKind(Folder.Dir.Get(), Entry) == EEntryKind::Directory)
        {
            Folder.Subfolders.push_back(std::move(Entry.Name));
            continue;
        }
        TSysResult<void> Removed = UnixSystem::UnlinkAt(Folder.Dir.Get(), Entry.Name.c_str(), 0);
        if (!Removed && Removed.Errno() == EISDIR)
        {
            // It became a folder after it was listed.
            Folder.Subfolders.push_back(std::move(Entry.Name));
            continue;
        }
        bAll &= Removed || RemoveEntry(Folder.Dir.Get(), Entry.Name, 0);
    }
    return bAll;
}

// Empties the open folder Top, depth first with one descriptor per level. Every subfolder is opened
// relative to its parent and without following a link, so nothing outside the tree is touched even
// when a folder is swapped for a link meanwhile. A failure does not stop the rest.
bool EmptyFolder(FFileDescriptor Top)
{
    std::vector<FFolder> Stack;
    Stack.push_back(FFolder{std::move(Top), {}, 0});
    bool bAll = ClearFolder(Stack.back());
    while (!Stack.empty())
    {
        FFolder& Folder = Stack.back();
        if (Folder.Next == Folder.Subfolders.size())
        {
            Stack.pop_back();
            if (!Stack.empty())
            {
                FFolder& Parent = Stack.back();
                bAll &= RemoveEntry(Parent.Dir.Get(), Parent.Subfolders[Parent.Next - 1], AT_REMOVEDIR);
            }
            continue;
        }
        const std::string& Name = Folder.Subfolders[Folder.Next++];
        TSysResult<FFileDescriptor> Child = OpenSubdirectory(Folder.Dir.Get(), Name);
        if (!Child)
        {
            // Swapped for a link or a file after it was listed: removed as such, never entered.
            bAll &= (Child.Errno() == ENOTDIR || Child.Errno() == ELOOP) &&
                    RemoveEntry(Folder.Dir.Get(), Name, 0);
            continue;
        }
        Stack.push_back(FFolder{std::move(*Child), {}, 0});
        bAll &= ClearFolder(Stack.back());
    }
    return bAll;
}
} // namespace

bool FUnixPlatformFile::DeleteDirectoryRecursively(const TCHAR* Directory)
{
    std::string Native;
    if (!NativePath::FromEngine(Directory, Native))
    {
        return false;
    }
    Native = NativePath::WithoutTrailingSlashes(Native);
    const NativePath::FParentAndName Parts = NativePath::Split(Native);
    if (Parts.Name.empty() || Parts.Name == "." || Parts.Name == "..")
    {
        // The root folder, or a name that is no entry of its own folder: nothing a tree delete may remove.
        return false;
    }
    TSysResult<FFileDescriptor> Parent =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Parts.Parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (!Parent)
    {
        return Parent.Errno() == ENOENT;
    }
    const TSysResult<FFileStatus> Entry =
        UnixSystem::StatAt(Parent->Get(), Parts.Name.c_str(), ESymlinks::DoNotFollow);
    if (!Entry)
    {
        return Entry.Errno() == ENOENT;
    }
    if (Entry->IsSymlink())
    {
        // A link given as the folder goes as a link; the folder it names stays whole.
        return RemoveEntry(Parent->Get(), Parts.Name, 0);
    }
    if (!Entry->IsDirectory())
    {
        return false;
    }
    TSysResult<FFileDescriptor> Top = OpenSubdirectory(Parent->Get(), Parts.Name);
    if (!Top)
    {
        return false;
    }
    EmptyFolder(std::move(*Top));
    RemoveEntry(Parent->Get(), Parts.Name, AT_REMOVEDIR);
    const TSysResult<FFileStatus> After =
        UnixSystem::StatAt(Parent->Get(), Parts.Name.c_str(), ESymlinks::DoNotFollow);
    return !After && After.Errno() == ENOENT;
}
