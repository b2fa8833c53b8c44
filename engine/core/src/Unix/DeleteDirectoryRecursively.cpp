#include "Unix/DirectoryReader.h"
#include "Unix/FolderDescriptorCache.h"
#include "Unix/NativePath.h"
#include "Unix/ParallelWork.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Whether the folder an entry is removed from belongs to the tree being deleted. Only such a folder
// may be given write permission to let its entry go; the top folder's own parent is never changed.
enum class EFolder
{
    InsideTree,
    OutsideTree,
};

// Removes Name from the folder DirFd: a file or a link with flags 0, an empty folder with
// AT_REMOVEDIR. Where the folder's missing write permission is what stops it (it does not stop root),
// a folder of the tree is given owner write permission and the removal tried once more, as Windows
// lets the contents of a read-only folder go.
bool RemoveEntry(int DirFd, const std::string& Name, int Flags, EFolder Folder)
{
    TSysResult<void> Removed = UnixSystem::UnlinkAt(DirFd, Name.c_str(), Flags);
    if (Removed || Removed.Errno() == ENOENT)
    {
        return true;
    }
    if (Folder != EFolder::InsideTree || (Removed.Errno() != EACCES && Removed.Errno() != EPERM))
    {
        return false;
    }
    const TSysResult<FFileStatus> Status = UnixSystem::StatFd(DirFd);
    if (!Status || !UnixSystem::ChmodAt(DirFd, ".", (Status->Mode & 07777) | S_IWUSR | S_IXUSR))
    {
        return false;
    }
    Removed = UnixSystem::UnlinkAt(DirFd, Name.c_str(), Flags);
    return Removed || Removed.Errno() == ENOENT;
}

// A folder being emptied. It is removed, through its parent's descriptor, when its own listing and
// every subfolder found in it are done; the top folder is the caller's to remove.
struct FFolderNode : TFolderNode<FFolderNode>
{
};

using FFolderStack = ParallelWork::TWorkStack<std::shared_ptr<FFolderNode>>;

// The tree delete spread over worker threads: each folder's files and links go by unlinkat relative to
// its descriptor as soon as it is listed, in parallel with the other folders; a folder goes once
// everything inside has been dealt with. A failure stops nothing.
class FParallelEmptier
{
public:
    explicit FParallelEmptier(FSharedDescriptor Top) : Stack(MakeTop(std::move(Top))), Cache(Stack) {}

    // True when everything inside the top folder was removed.
    bool Run()
    {
        ParallelWork::Drain(Stack,
                            [this](std::shared_ptr<FFolderNode>& Node, int) { Empty(std::move(Node)); });
        return bAll;
    }

private:
    // The top folder: always open, never closed by the cache.
    static std::shared_ptr<FFolderNode> MakeTop(FSharedDescriptor Top)
    {
        auto Node = std::make_shared<FFolderNode>();
        Node->Dir = std::move(Top);
        return Node;
    }

    void Empty(std::shared_ptr<FFolderNode> Node)
    {
        FSharedDescriptor Dir;
        if (Node->Parent)
        {
            bool bParked = false;
            FSharedDescriptor ParentDir = Cache.GetForChild(Node, bParked);
            if (!ParentDir)
            {
                if (!bParked)
                {
                    bAll = false;
                    Release(std::move(Node->Parent), nullptr);
                }
                return;
            }
            // Every subfolder is opened relative to its parent and without following a link, so
            // nothing outside the tree is touched even when a folder is swapped for a link meanwhile.
            TSysResult<FFileDescriptor> Opened = Cache.OpenChild(ParentDir->Get(), Node->Name);
            if (!Opened)
            {
                // Swapped for a link or a file after it was listed: removed as such, never entered.
                if (Opened.Errno() != ENOENT &&
                    !((Opened.Errno() == ENOTDIR || Opened.Errno() == ELOOP) &&
                      RemoveEntry(ParentDir->Get(), Node->Name, 0, EFolder::InsideTree)))
                {
                    bAll = false;
                }
                // Only the parent learns that this entry is done.
                Release(std::move(Node->Parent), std::move(ParentDir));
                return;
            }
            ParentDir.reset();
            Dir = std::make_shared<FFileDescriptor>(std::move(*Opened));
            Cache.Keep(*Node, Dir);
        }
        else
        {
            Dir = Cache.Find(*Node);
        }
        TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Dir->Get());
        if (!Entries)
        {
            bAll = false;
        }
        else
        {
            for (FDirectoryEntry& Entry : *Entries)
            {
                bool bFolder = ResolveKind(Dir->Get(), Entry) == EEntryKind::Directory;
                if (!bFolder)
                {
                    TSysResult<void> Removed = UnixSystem::UnlinkAt(Dir->Get(), Entry.Name.c_str(), 0);
                    // EISDIR: it became a folder after it was listed.
                    bFolder = !Removed && Removed.Errno() == EISDIR;
                    if (!Removed && !bFolder && !RemoveEntry(Dir->Get(), Entry.Name, 0, EFolder::InsideTree))
                    {
                        bAll = false;
                    }
                }
                if (bFolder)
                {
                    ++Node->Pending;
                    auto Child = std::make_shared<FFolderNode>();
                    Child->Parent = Node;
                    Child->Name = std::move(Entry.Name);
                    Stack.Push(std::move(Child));
                }
            }
        }
        Release(std::move(Node), std::move(Dir));
    }

    // One thing inside Node (open as Dir, or null) is done; when it was the last, Node's folder goes,
    // and so on upwards.
    void Release(std::shared_ptr<FFolderNode> Node, FSharedDescriptor Dir)
    {
        while (Node && --Node->Pending == 0)
        {
            if (!Node->Parent)
            {
                return;
            }
            FSharedDescriptor ParentDir = Cache.GetParent(*Node, Dir);
            Cache.Forget(*Node);
            Dir.reset();
            if (!ParentDir || !RemoveEntry(ParentDir->Get(), Node->Name, AT_REMOVEDIR, EFolder::InsideTree))
            {
                bAll = false;
            }
            Cache.ChildDone(*Node->Parent);
            Node = std::move(Node->Parent);
            Dir = std::move(ParentDir);
        }
    }

    FFolderStack Stack;
    TFolderDescriptorCache<FFolderNode> Cache;
    std::atomic<bool> bAll{true};
};

// Empties the open folder Top; false when anything inside it stayed.
bool EmptyFolder(FFileDescriptor Top)
{
    return FParallelEmptier(std::make_shared<FFileDescriptor>(std::move(Top))).Run();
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
        return RemoveEntry(Parent->Get(), Parts.Name, 0, EFolder::OutsideTree);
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
    RemoveEntry(Parent->Get(), Parts.Name, AT_REMOVEDIR, EFolder::OutsideTree);
    const TSysResult<FFileStatus> After =
        UnixSystem::StatAt(Parent->Get(), Parts.Name.c_str(), ESymlinks::DoNotFollow);
    return !After && After.Errno() == ENOENT;
}
