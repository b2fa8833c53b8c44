#include "Unix/DirectoryReader.h"
#include "Unix/NativePath.h"
#include "Unix/ParallelWork.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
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

using FSharedDescriptor = std::shared_ptr<FFileDescriptor>;

// A folder being emptied. It is removed, through its parent's descriptor, when its own listing and
// every subfolder found in it are done.
struct FFolderNode
{
    std::shared_ptr<FFolderNode> Parent; // null for the top folder, which the caller removes
    std::string Name;
    std::atomic<int64> Pending{1}; // its own listing, and each subfolder not yet done

    // Guarded by the descriptor cache's lock.
    FSharedDescriptor Dir; // null while closed
    bool bIdentityKnown = false;
    FFileStatus Identity; // device and inode, as first opened
    bool bCached = false;
    std::list<FFolderNode*>::iterator InCache;
    int64 Started = 0;                                // subfolders opened and not yet done
    std::vector<std::shared_ptr<FFolderNode>> Parked; // subfolders waiting for this folder to reopen
};

using FFolderStack = ParallelWork::TWorkStack<std::shared_ptr<FFolderNode>>;

// The descriptors of folders whose subfolders are still being worked on. A chain of folders as deep
// as the tree would need one descriptor for each, more than a process may hold; so past a budget the
// folders opened longest ago are closed, and reopened when needed: going up, through ".." of the
// child, going down, from the parent. Either way the reopened folder must have the device and inode
// it had when first opened, so that a folder moved or swapped meanwhile never leads the delete
// elsewhere. A descriptor in use stays open until its user lets it go.
//
// A subfolder whose folder is closed while another subfolder of it is being worked on waits, parked,
// until that work comes back up and reopens the folder through "..": reopening it from the top down
// for each such subfolder would cost as many opens as the tree is deep, again and again.
class FDescriptorCache
{
public:
    explicit FDescriptorCache(FFolderStack& InStack) : Stack(InStack)
    {
        const TSysResult<uint64> Limit = UnixSystem::GetSoftLimit(RLIMIT_NOFILE);
        // A quarter of what the process may open, so that the rest of it is not starved.
        Budget = Limit ? static_cast<size_t>(std::clamp<uint64>(*Limit / 4, 4, 1024)) : 64;
    }

    // Node's open descriptor, or null when it is closed.
    FSharedDescriptor Find(FFolderNode& Node)
    {
        std::lock_guard Lock(Mutex);
        if (Node.Dir && Node.bCached)
        {
            // Used again: the last to be closed.
            Open.splice(Open.end(), Open, Node.InCache);
        }
        return Node.Dir;
    }

    // The descriptor of Node's parent, for Node to be opened in it; null when it cannot be had, or
    // when Node was parked instead (bParked).
    FSharedDescriptor GetForChild(const std::shared_ptr<FFolderNode>& Node, bool& bParked)
    {
        bParked = false;
        FFolderNode& Parent = *Node->Parent;
        {
            std::lock_guard Lock(Mutex);
            if (Parent.Dir)
            {
                if (Parent.bCached)
                {
                    Open.splice(Open.end(), Open, Parent.InCache);
                }
                return Parent.Dir;
            }
            if (Parent.Started > 0)
            {
                Parent.Parked.push_back(Node);
                bParked = true;
                return nullptr;
            }
        }
        return Get(Parent);
    }

    // A subfolder of Node is done: the subfolders parked on Node go back to work.
    void ChildDone(FFolderNode& Node)
    {
        std::vector<std::shared_ptr<FFolderNode>> Waiting;
        {
            std::lock_guard Lock(Mutex);
            --Node.Started;
            Waiting.swap(Node.Parked);
        }
        PushAll(Waiting);
    }

    // Node's descriptor, reopened from the nearest open ancestor downwards when it was closed; null
    // when a folder on the way cannot be opened or is no longer the one it was.
    FSharedDescriptor Get(FFolderNode& Node)
    {
        std::vector<FFolderNode*> Closed;
        FSharedDescriptor Dir;
        for (FFolderNode* At = &Node; !(Dir = Find(*At));)
        {
            Closed.push_back(At);
            At = At->Parent.get();
            if (At == nullptr)
            {
                return nullptr;
            }
        }
        for (auto It = Closed.rbegin(); It != Closed.rend() && Dir; ++It)
        {
            Dir = Reopen(**It, [&] { return OpenSubdirectory(Dir->Get(), (*It)->Name); });
        }
        return Dir;
    }

    // The descriptor of Node's parent, where Node (open as Dir, or null) is done; reopened through
    // Node's ".." when it was closed, which costs one open a level on the way up a deep chain.
    FSharedDescriptor GetParent(FFolderNode& Node, const FSharedDescriptor& Dir)
    {
        FFolderNode& Parent = *Node.Parent;
        if (FSharedDescriptor Found = Find(Parent))
        {
            return Found;
        }
        if (Dir)
        {
            if (FSharedDescriptor Up = Reopen(
                    Parent, [&]
                    { return UnixSystem::OpenAt(Dir->Get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW); }))
            {
                return Up;
            }
        }
        return Get(Parent);
    }

    // Opens a subfolder met in a listing, making room among the descriptors when the process has
    // run out of them.
    TSysResult<FFileDescriptor> OpenChild(int DirFd, const std::string& Name)
    {
        return WithRoom([&] { return OpenSubdirectory(DirFd, Name); });
    }

    // Node was just opened as Dir: kept for its subfolders, with its identity for a later reopen.
    void Keep(FFolderNode& Node, const FSharedDescriptor& Dir)
    {
        const TSysResult<FFileStatus> Identity = UnixSystem::StatFd(Dir->Get());
        std::vector<FSharedDescriptor> ToClose;
        std::lock_guard Lock(Mutex);
        if (Identity)
        {
            Node.Identity = *Identity;
            Node.bIdentityKnown = true;
        }
        ++Node.Parent->Started;
        Insert(Node, Dir);
        while (Open.size() > Budget && CloseOldest(ToClose))
        {
        }
    }

    // Node is gone: its descriptor is no longer needed.
    void Forget(FFolderNode& Node)
    {
        FSharedDescriptor Dir;
        std::lock_guard Lock(Mutex);
        Dir = std::move(Node.Dir);
        if (Node.bCached)
        {
            Open.erase(Node.InCache);
            Node.bCached = false;
        }
    }

private:
    // Reopens Node with OpenCall and keeps the result, only when it is the very folder first opened.
    template <typename OpenType>
    FSharedDescriptor Reopen(FFolderNode& Node, OpenType&& OpenCall)
    {
        TSysResult<FFileDescriptor> Opened = WithRoom(OpenCall);
        if (!Opened)
        {
            return nullptr;
        }
        const TSysResult<FFileStatus> Status = UnixSystem::StatFd(Opened->Get());
        auto Dir = std::make_shared<FFileDescriptor>(std::move(*Opened));
        std::vector<std::shared_ptr<FFolderNode>> Waiting;
        std::vector<FSharedDescriptor> ToClose;
        {
            std::lock_guard Lock(Mutex);
            if (!Status || !Node.bIdentityKnown || !Status->IsSameFile(Node.Identity))
            {
                ToClose.push_back(std::move(Dir));
                return nullptr;
            }
            if (Node.Dir)
            {
                // Another worker reopened it meanwhile.
                ToClose.push_back(std::move(Dir));
                return Node.Dir;
            }
            Insert(Node, Dir);
            while (Open.size() > Budget && CloseOldest(ToClose))
            {
            }
            Waiting.swap(Node.Parked);
        }
        PushAll(Waiting);
        return Dir;
    }

    void PushAll(std::vector<std::shared_ptr<FFolderNode>>& Nodes)
    {
        for (std::shared_ptr<FFolderNode>& Node : Nodes)
        {
            Stack.Push(std::move(Node));
        }
    }

    // Runs OpenCall; when the process is out of descriptors, closes every folder it may and lowers the
    // budget, then tries once more.
    template <typename OpenType>
    TSysResult<FFileDescriptor> WithRoom(OpenType&& OpenCall)
    {
        TSysResult<FFileDescriptor> Opened = OpenCall();
        if (Opened || (Opened.Errno() != EMFILE && Opened.Errno() != ENFILE))
        {
            return Opened;
        }
        {
            std::vector<FSharedDescriptor> ToClose;
            std::lock_guard Lock(Mutex);
            Budget = std::max<size_t>(Open.size() / 2, 1);
            while (CloseOldest(ToClose))
            {
            }
        }
        return OpenCall();
    }

    void Insert(FFolderNode& Node, const FSharedDescriptor& Dir)
    {
        Node.Dir = Dir;
        Node.InCache = Open.insert(Open.end(), &Node);
        Node.bCached = true;
    }

    // Closes the folder opened longest ago (its descriptor goes once its users let it go, outside the
    // lock, with ToClose); false when none may be closed.
    bool CloseOldest(std::vector<FSharedDescriptor>& ToClose)
    {
        for (auto It = Open.begin(); It != Open.end(); ++It)
        {
            FFolderNode& Node = **It;
            if (Node.bIdentityKnown)
            {
                ToClose.push_back(std::move(Node.Dir));
                Node.bCached = false;
                Open.erase(It);
                return true;
            }
        }
        return false;
    }

    FFolderStack& Stack;
    std::mutex Mutex;
    std::list<FFolderNode*> Open; // closable folders, opened or used longest ago first
    size_t Budget = 0;
};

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
    FDescriptorCache Cache;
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
