#include "Unix/ParallelTreeWalk.h"

#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Folders waiting for a worker, last in first out, so that the walk goes deep first and only the
// folders on the paths being worked on hold descriptors. Done when nothing waits and nothing runs.
template <typename TaskType>
class TWorkStack
{
public:
    explicit TWorkStack(TaskType First) : Tasks{}, Unfinished(1) { Tasks.push_back(std::move(First)); }

    void Push(TaskType Task)
    {
        {
            std::lock_guard Lock(Mutex);
            Tasks.push_back(std::move(Task));
            ++Unfinished;
        }
        Ready.notify_one();
    }

    // Waits for a task; false once every task has finished.
    bool Pop(TaskType& Out)
    {
        std::unique_lock Lock(Mutex);
        Ready.wait(Lock, [this] { return !Tasks.empty() || Unfinished == 0; });
        if (Tasks.empty())
        {
            return false;
        }
        Out = std::move(Tasks.back());
        Tasks.pop_back();
        return true;
    }

    // One popped task is done; pushes it made before count as unfinished work of their own.
    void Finished()
    {
        bool bAllDone = false;
        {
            std::lock_guard Lock(Mutex);
            bAllDone = --Unfinished == 0;
        }
        if (bAllDone)
        {
            Ready.notify_all();
        }
    }

private:
    std::mutex Mutex;
    std::condition_variable Ready;
    std::vector<TaskType> Tasks;
    int64 Unfinished;
};

// Runs Work(WorkerIndex) on the calling thread and on more threads, as many as the machine has cores
// (at most 16). A thread that cannot be started leaves its share to the others.
template <typename WorkType>
void RunWorkers(WorkType&& Work)
{
    const int Count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> Threads;
    for (int Index = 1; Index < Count; ++Index)
    {
        try
        {
            Threads.emplace_back([&Work, Index] { Work(Index); });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    Work(0);
    for (std::thread& Thread : Threads)
    {
        Thread.join();
    }
}

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

// What an entry is, without following a link unless the entry is one; Unknown kinds ask fstatat.
EEntryKind KindOf(int DirFd, const FDirectoryEntry& Entry)
{
    if (Entry.Kind != EEntryKind::Unknown)
    {
        return Entry.Kind;
    }
    const TSysResult<FFileStatus> Status =
        UnixSystem::StatAt(DirFd, Entry.Name.c_str(), ESymlinks::DoNotFollow);
    if (!Status)
    {
        return EEntryKind::Other;
    }
    return Status->IsRegular()     ? EEntryKind::File
           : Status->IsDirectory() ? EEntryKind::Directory
           : Status->IsSymlink()   ? EEntryKind::Symlink
                                   : EEntryKind::Other;
}

// A folder whose descriptor its children open theirs from; it closes with the last of them.
struct FOpenFolder
{
    FFileDescriptor Fd;
};

struct FFindTask
{
    std::shared_ptr<FOpenFolder> Parent;
    std::string Name;
    FString Prefix; // the paths of this folder's entries start with it
};

// A folder being emptied. Its descriptor stays open while entries inside are still being removed, and
// it is removed itself, from its parent's descriptor, when the last of them is done.
struct FDeleteNode
{
    std::shared_ptr<FDeleteNode> Parent; // null for the root, which the caller removes
    std::string Name;
    FFileDescriptor Owned;
    int Fd = -1;
    std::atomic<int64> Pending{1}; // its own listing, and each subfolder not yet removed
};
} // namespace

namespace ParallelTreeWalk
{
FString NativeToText(std::string_view Native)
{
    const bool bAscii = std::all_of(Native.begin(), Native.end(),
                                    [](char Byte) { return static_cast<unsigned char>(Byte) < 0x80; });
    if (!bAscii)
    {
        return FPaths::FromNativePath(std::string(Native));
    }
    std::u16string Wide(Native.size(), u'\0');
    std::copy(Native.begin(), Native.end(), Wide.begin());
    return FString(std::move(Wide));
}

TArray<FString> FindFiles(FFileDescriptor Root, const FString& KeyPrefix)
{
    auto RootFolder = std::make_shared<FOpenFolder>(FOpenFolder{std::move(Root)});
    TWorkStack<FFindTask> Stack(FFindTask{RootFolder, std::string(), KeyPrefix});
    RootFolder.reset();
    std::vector<std::vector<FString>> PerWorker(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));

    RunWorkers(
        [&](int Worker)
        {
            std::vector<FString>& Found = PerWorker[static_cast<size_t>(Worker)];
            FFindTask Task;
            while (Stack.Pop(Task))
            {
                std::shared_ptr<FOpenFolder> Self = std::move(Task.Parent);
                if (!Task.Name.empty())
                {
                    TSysResult<FFileDescriptor> Opened =
                        UnixSystem::OpenAt(Self->Fd.Get(), Task.Name.c_str(), FolderFlags);
                    Self = Opened ? std::make_shared<FOpenFolder>(FOpenFolder{std::move(*Opened)}) : nullptr;
                }
                TSysResult<std::vector<FDirectoryEntry>> Entries =
                    Self ? ReadDirectoryEntries(Self->Fd.Get()) : std::vector<FDirectoryEntry>();
                if (Entries)
                {
                    const int Fd = Self->Fd.Get();
                    for (FDirectoryEntry& Entry : *Entries)
                    {
                        EEntryKind Kind = KindOf(Fd, Entry);
                        if (Kind == EEntryKind::Symlink)
                        {
                            // A link to a file counts as that file; a linked folder is never entered.
                            const TSysResult<FFileStatus> Target =
                                UnixSystem::StatAt(Fd, Entry.Name.c_str(), ESymlinks::Follow);
                            Kind = Target && Target->IsRegular() ? EEntryKind::File : EEntryKind::Other;
                        }
                        if (Kind == EEntryKind::File)
                        {
                            Found.push_back(Task.Prefix + NativeToText(Entry.Name));
                        }
                        else if (Kind == EEntryKind::Directory)
                        {
                            FString Prefix = Task.Prefix + NativeToText(Entry.Name);
                            Prefix.AppendChar(u'/');
                            Stack.Push(FFindTask{Self, std::move(Entry.Name), std::move(Prefix)});
                        }
                    }
                }
                Self.reset();
                Task = FFindTask();
                Stack.Finished();
            }
        });

    size_t Total = 0;
    for (const std::vector<FString>& Part : PerWorker)
    {
        Total += Part.size();
    }
    TArray<FString> Result;
    Result.Reserve(static_cast<int32>(Total));
    for (std::vector<FString>& Part : PerWorker)
    {
        for (FString& Path : Part)
        {
            Result.Add(std::move(Path));
        }
    }
    return Result;
}

bool DeleteContents(int RootFd)
{
    auto Root = std::make_shared<FDeleteNode>();
    Root->Fd = RootFd;
    std::atomic<bool> bAllRemoved{true};
    TWorkStack<std::shared_ptr<FDeleteNode>> Stack(Root);

    // One entry of Node is gone or has failed for good: the last one lets Node itself go, and so on up.
    const auto Release = [&](std::shared_ptr<FDeleteNode> Node)
    {
        while (Node && --Node->Pending == 0)
        {
            Node->Owned.Reset();
            if (!Node->Parent)
            {
                break;
            }
            if (!UnixSystem::UnlinkAt(Node->Parent->Fd, Node->Name.c_str(), AT_REMOVEDIR))
            {
                bAllRemoved = false;
            }
            Node = std::move(Node->Parent);
        }
    };

    RunWorkers(
        [&](int)
        {
            std::shared_ptr<FDeleteNode> Node;
            while (Stack.Pop(Node))
            {
                if (Node->Parent)
                {
                    TSysResult<FFileDescriptor> Opened =
                        UnixSystem::OpenAt(Node->Parent->Fd, Node->Name.c_str(), FolderFlags);
                    if (Opened)
                    {
                        Node->Owned = std::move(*Opened);
                        Node->Fd = Node->Owned.Get();
                    }
                    else if (Opened.Errno() == ELOOP || Opened.Errno() == ENOTDIR)
                    {
                        // The folder was swapped for a link or a file after it was listed: it goes as the
                        // entry it now is, and nothing it might name is touched.
                        if (!UnixSystem::UnlinkAt(Node->Parent->Fd, Node->Name.c_str(), 0))
                        {
                            bAllRemoved = false;
                        }
                    }
                    else if (Opened.Errno() != ENOENT)
                    {
                        bAllRemoved = false;
                    }
                }
                const bool bListed = Node->Fd >= 0;
                if (bListed)
                {
                    TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Node->Fd);
                    if (!Entries)
                    {
                        bAllRemoved = false;
                    }
                    else
                    {
                        for (FDirectoryEntry& Entry : *Entries)
                        {
                            if (KindOf(Node->Fd, Entry) == EEntryKind::Directory)
                            {
                                ++Node->Pending;
                                auto Child = std::make_shared<FDeleteNode>();
                                Child->Parent = Node;
                                Child->Name = std::move(Entry.Name);
                                Stack.Push(std::move(Child));
                            }
                            else if (!UnixSystem::UnlinkAt(Node->Fd, Entry.Name.c_str(), 0))
                            {
                                bAllRemoved = false;
                            }
                        }
                    }
                    Release(std::move(Node));
                }
                else
                {
                    // Nothing to empty (gone, swapped, or not openable): the parent only learns that this
                    // entry is done.
                    std::shared_ptr<FDeleteNode> Parent = std::move(Node->Parent);
                    Node.reset();
                    Release(std::move(Parent));
                }
                Stack.Finished();
            }
        });
    return bAllRemoved;
}
} // namespace ParallelTreeWalk
