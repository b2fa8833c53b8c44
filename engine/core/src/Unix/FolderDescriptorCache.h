#pragma once

#include "HAL/FileDescriptor.h"
#include "Unix/DirectoryReader.h"
#include "Unix/ParallelWork.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using FSharedDescriptor = std::shared_ptr<FFileDescriptor>;

// A folder of a walk or a tree delete, with what the descriptor cache keeps of it. NodeType derives
// from it and adds what its walk needs.
template <typename NodeType>
struct TFolderNode
{
    std::shared_ptr<NodeType> Parent; // null for the top folder
    std::string Name;
    std::atomic<int64> Pending{1}; // its own listing, and each subfolder not yet done

    // Guarded by the descriptor cache's lock.
    FSharedDescriptor Dir; // null while closed
    bool bIdentityKnown = false;
    FFileStatus Identity; // device and inode, as first opened
    bool bCached = false;
    typename std::list<NodeType*>::iterator InCache;
    int64 Started = 0;                             // subfolders opened and not yet done
    std::vector<std::shared_ptr<NodeType>> Parked; // subfolders waiting for this folder to reopen
};

// The descriptors of folders whose subfolders are still being worked on. A chain of folders as deep
// as the tree would need one descriptor for each, more than a process may hold; so past a budget the
// folders opened longest ago are closed, and reopened when needed: going up, through ".." of the
// child, going down, from the parent. Either way the reopened folder must have the device and inode
// it had when first opened, so that a folder moved or swapped meanwhile never leads a walk or a delete
// elsewhere. A descriptor in use stays open until its user lets it go.
//
// A subfolder whose folder is closed while another subfolder of it is being worked on waits, parked,
// until that work comes back up and reopens the folder through "..": reopening it from the top down
// for each such subfolder would cost as many opens as the tree is deep, again and again.
template <typename NodeType>
class TFolderDescriptorCache
{
    using FStack = ParallelWork::TWorkStack<std::shared_ptr<NodeType>>;

public:
    explicit TFolderDescriptorCache(FStack& InStack) : Stack(InStack)
    {
        const TSysResult<uint64> Limit = UnixSystem::GetSoftLimit(RLIMIT_NOFILE);
        // A quarter of what the process may open, so that the rest of it is not starved.
        Budget = Limit ? static_cast<size_t>(std::clamp<uint64>(*Limit / 4, 4, 1024)) : 64;
    }

    // Node's open descriptor, or null when it is closed.
    FSharedDescriptor Find(NodeType& Node)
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
    FSharedDescriptor GetForChild(const std::shared_ptr<NodeType>& Node, bool& bParked)
    {
        bParked = false;
        NodeType& Parent = *Node->Parent;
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
    void ChildDone(NodeType& Node)
    {
        std::vector<std::shared_ptr<NodeType>> Waiting;
        {
            std::lock_guard Lock(Mutex);
            --Node.Started;
            Waiting.swap(Node.Parked);
        }
        PushAll(Waiting);
    }

    // Node's descriptor, reopened from the nearest open ancestor downwards when it was closed; null
    // when a folder on the way cannot be opened or is no longer the one it was.
    FSharedDescriptor Get(NodeType& Node)
    {
        std::vector<NodeType*> Closed;
        FSharedDescriptor Dir;
        for (NodeType* At = &Node; !(Dir = Find(*At));)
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
    FSharedDescriptor GetParent(NodeType& Node, const FSharedDescriptor& Dir)
    {
        NodeType& Parent = *Node.Parent;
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
    void Keep(NodeType& Node, const FSharedDescriptor& Dir)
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
    void Forget(NodeType& Node)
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
    FSharedDescriptor Reopen(NodeType& Node, OpenType&& OpenCall)
    {
        TSysResult<FFileDescriptor> Opened = WithRoom(OpenCall);
        if (!Opened)
        {
            return nullptr;
        }
        const TSysResult<FFileStatus> Status = UnixSystem::StatFd(Opened->Get());
        auto Dir = std::make_shared<FFileDescriptor>(std::move(*Opened));
        std::vector<std::shared_ptr<NodeType>> Waiting;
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

    void PushAll(std::vector<std::shared_ptr<NodeType>>& Nodes)
    {
        for (std::shared_ptr<NodeType>& Node : Nodes)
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

    void Insert(NodeType& Node, const FSharedDescriptor& Dir)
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
            NodeType& Node = **It;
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

    FStack& Stack;
    std::mutex Mutex;
    std::list<NodeType*> Open; // closable folders, opened or used longest ago first
    size_t Budget = 0;
};
