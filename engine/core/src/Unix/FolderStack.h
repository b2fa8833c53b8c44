#pragma once

#include "HAL/FileDescriptor.h"
#include "Unix/DirectoryReader.h"
#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <string>
#include <utility>
#include <vector>

// The folders of a depth-first walk, from its top down to the folder being worked on, each with the
// subfolders still to enter and what the walk keeps per folder (Data). Every folder is opened
// relative to its parent and without following links. Only the deepest MaxOpenLevels stay open, so a
// tree of any depth fits in the process's descriptors: a level that was closed is opened again
// through ".." of the level below it when the walk climbs back, and it must then be the same folder
// (device and inode), or the walk stops rather than go on somewhere else.
template <typename Data>
class TFolderStack
{
public:
    static constexpr size_t MaxOpenLevels = 128;

    struct FLevel
    {
        FFileDescriptor Dir;
        uint64 Device = 0;
        uint64 Inode = 0;
        Data Extra;
        std::vector<std::string> Subfolders;
        size_t Next = 0;
    };

    bool IsEmpty() const { return Levels.empty(); }
    FLevel& Top() { return Levels.back(); }

    // Makes Dir the deepest level. False when it cannot be told which folder it is.
    bool Push(FFileDescriptor Dir, Data Extra)
    {
        const TSysResult<FFileStatus> Status = UnixSystem::StatFd(Dir.Get());
        if (!Status)
        {
            return false;
        }
        if (Levels.size() >= MaxOpenLevels)
        {
            Levels[Levels.size() - MaxOpenLevels].Dir.Reset();
        }
        Levels.push_back(FLevel{std::move(Dir), Status->Device, Status->Inode, std::move(Extra), {}, 0});
        return true;
    }

    // The next subfolder of the deepest level, opened; false when it has none left. A subfolder that
    // is no longer a folder of its own (swapped for a link or a file) is passed to OnNotAFolder.
    template <typename NotAFolder>
    bool OpenNextSubfolder(FFileDescriptor& OutDir, NotAFolder&& OnNotAFolder)
    {
        FLevel& Level = Top();
        while (Level.Next < Level.Subfolders.size())
        {
            const std::string& Name = Level.Subfolders[Level.Next++];
            TSysResult<FFileDescriptor> Child = OpenSubdirectory(Level.Dir.Get(), Name);
            if (Child)
            {
                OutDir = std::move(*Child);
                return true;
            }
            OnNotAFolder(Level.Dir.Get(), Name, Child.Errno());
        }
        return false;
    }

    // Leaves the deepest level. False when the level above had to be opened again and is no longer
    // the folder it was: the walk is then over, and the stack empty.
    bool Pop()
    {
        FLevel Leaving = std::move(Levels.back());
        Levels.pop_back();
        if (Levels.empty() || Levels.back().Dir.IsValid())
        {
            return true;
        }
        FLevel& Parent = Levels.back();
        TSysResult<FFileDescriptor> Reopened =
            UnixSystem::OpenAt(Leaving.Dir.Get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        const TSysResult<FFileStatus> Status =
            Reopened ? UnixSystem::StatFd(Reopened->Get()) : TSysResult<FFileStatus>(Reopened.Error());
        if (!Status || Status->Device != Parent.Device || Status->Inode != Parent.Inode)
        {
            Levels.clear();
            return false;
        }
        Parent.Dir = std::move(*Reopened);
        return true;
    }

private:
    std::vector<FLevel> Levels;
};
