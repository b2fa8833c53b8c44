#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
#include "Unix/FolderDescriptorCache.h"
#include "Unix/NativePath.h"
#include "Unix/ParallelWork.h"
#include "Unix/UnixPlatformFile.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <memory>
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

// A folder of the walk: its name inside its parent, and the path its entries start with.
struct FWalkNode : TFolderNode<FWalkNode>
{
    FString Prefix;
};

using FWalkStack = ParallelWork::TWorkStack<std::shared_ptr<FWalkNode>>;

// The walk spread over worker threads: each folder is listed relative to its parent's descriptor, its
// files go to Found, its subfolders (never links to folders) become tasks. A folder's descriptor is
// kept while its subfolders wait, within the cache's budget, so that no depth of tree runs the process
// out of descriptors.
class FParallelWalk
{
public:
    FParallelWalk(FSharedDescriptor Top, FString Prefix, const TCHAR* FileExtension)
        : Extension(ExtensionFilter(FileExtension)), Stack(MakeTop(std::move(Top), std::move(Prefix))),
          Cache(Stack), PerWorker(static_cast<size_t>(ParallelWork::WorkerCount()))
    {
    }

    void Run(TArray<FString>& FoundFiles)
    {
        ParallelWork::Drain(Stack, [this](std::shared_ptr<FWalkNode>& Node, int Worker)
                            { List(std::move(Node), PerWorker[static_cast<size_t>(Worker)]); });
        size_t Total = static_cast<size_t>(FoundFiles.Num());
        for (const std::vector<FString>& Found : PerWorker)
        {
            Total += Found.size();
        }
        FoundFiles.Reserve(static_cast<int32>(Total));
        for (std::vector<FString>& Found : PerWorker)
        {
            for (FString& Path : Found)
            {
                FoundFiles.Add(std::move(Path));
            }
        }
    }

private:
    static std::shared_ptr<FWalkNode> MakeTop(FSharedDescriptor Top, FString Prefix)
    {
        auto Node = std::make_shared<FWalkNode>();
        Node->Dir = std::move(Top);
        Node->Prefix = std::move(Prefix);
        return Node;
    }

    void List(std::shared_ptr<FWalkNode> Node, std::vector<FString>& Found)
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
                    Release(std::move(Node->Parent), nullptr);
                }
                return;
            }
            TSysResult<FFileDescriptor> Opened = Cache.OpenChild(ParentDir->Get(), Node->Name);
            if (!Opened)
            {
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
            Entries = std::vector<FDirectoryEntry>();
        }
        for (FDirectoryEntry& Entry : *Entries)
        {
            const EEntryKind Kind = ResolveKind(Dir->Get(), Entry);
            if (Kind == EEntryKind::Directory)
            {
                ++Node->Pending;
                auto Child = std::make_shared<FWalkNode>();
                Child->Parent = Node;
                Child->Prefix = Node->Prefix + FPaths::FromNativePath(Entry.Name);
                Child->Prefix.AppendChar(u'/');
                Child->Name = std::move(Entry.Name);
                Stack.Push(std::move(Child));
                continue;
            }
            if (!IsFileEntry(Dir->Get(), Entry, Kind))
            {
                continue;
            }
            FString Path = Node->Prefix + FPaths::FromNativePath(Entry.Name);
            if (Extension.IsEmpty() || Path.EndsWith(Extension, ESearchCase::IgnoreCase))
            {
                Found.push_back(std::move(Path));
            }
        }
        Release(std::move(Node), std::move(Dir));
    }

    // One thing inside Node (open as Dir, or null) is done; when it was the last, its parent learns
    // that Node is done, and so on upwards. The parent is reopened on the way (through "..") when it
    // was closed, for the subfolders of it that may be parked.
    void Release(std::shared_ptr<FWalkNode> Node, FSharedDescriptor Dir)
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
            Cache.ChildDone(*Node->Parent);
            Node = std::move(Node->Parent);
            Dir = std::move(ParentDir);
        }
    }

    const FString Extension;
    FWalkStack Stack;
    TFolderDescriptorCache<FWalkNode> Cache;
    std::vector<std::vector<FString>> PerWorker;
};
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
    FString Prefix(Directory != nullptr ? Directory : TEXT(""));
    if (NativePath::NeedsSeparator(Directory))
    {
        Prefix.AppendChar(u'/');
    }

    FParallelWalk(std::make_shared<FFileDescriptor>(std::move(*Top)), std::move(Prefix), FileExtension)
        .Run(FoundFiles);
}
