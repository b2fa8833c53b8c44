#include "Misc/Paths.h"
#include "Unix/DirectoryReader.h"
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

// A folder waiting to be listed: its name inside the parent, whose descriptor stays open (shared by
// its waiting children) until the last of them has opened its own; the root comes already open.
struct FFolderTask
{
    std::shared_ptr<FFileDescriptor> Parent;
    std::string Name; // empty for the root, which is Parent itself
    FString Prefix;   // the paths of its entries start with it
};

// Lists one folder: its files go to Found, its subfolders (never links to folders) become tasks.
void ListFolder(FFolderTask& Task, const FString& Extension, std::vector<FString>& Found,
                ParallelWork::TWorkStack<FFolderTask>& Stack)
{
    std::shared_ptr<FFileDescriptor> Self = std::move(Task.Parent);
    if (!Task.Name.empty())
    {
        TSysResult<FFileDescriptor> Opened = OpenSubdirectory(Self->Get(), Task.Name);
        Self.reset();
        if (!Opened)
        {
            return;
        }
        Self = std::make_shared<FFileDescriptor>(std::move(*Opened));
    }
    TSysResult<std::vector<FDirectoryEntry>> Entries = ReadDirectoryEntries(Self->Get());
    if (!Entries)
    {
        return;
    }
    for (FDirectoryEntry& Entry : *Entries)
    {
        const EEntryKind Kind = ResolveKind(Self->Get(), Entry);
        if (Kind == EEntryKind::Directory)
        {
            FString Prefix = Task.Prefix + FPaths::FromNativePath(Entry.Name);
            Prefix.AppendChar(u'/');
            Stack.Push(FFolderTask{Self, std::move(Entry.Name), std::move(Prefix)});
            continue;
        }
        if (!IsFileEntry(Self->Get(), Entry, Kind))
        {
            continue;
        }
        FString Path = Task.Prefix + FPaths::FromNativePath(Entry.Name);
        if (Extension.IsEmpty() || Path.EndsWith(Extension, ESearchCase::IgnoreCase))
        {
            Found.push_back(std::move(Path));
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

    // Folders are spread over worker threads, each listed relative to its parent's descriptor; a
    // folder's files stay together in the order its listing gives them.
    ParallelWork::TWorkStack<FFolderTask> Stack(
        FFolderTask{std::make_shared<FFileDescriptor>(std::move(*Top)), std::string(), std::move(Prefix)});
    std::vector<std::vector<FString>> PerWorker(static_cast<size_t>(ParallelWork::WorkerCount()));
    ParallelWork::Drain(Stack, [&](FFolderTask& Task, int Worker)
                        { ListFolder(Task, Extension, PerWorker[static_cast<size_t>(Worker)], Stack); });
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
