/*
 * Lists an open directory in raw getdents64 batches and settles what kind each entry is.
 * ReadDirectoryEntries gathers what VisitDirectoryEntries yields, and ResolveKind spends a stat
 * call on an entry only when its listed kind is Unknown. Reading advances the descriptor's own
 * offset, so a second listing through it continues where the first ended.
 */
#include "Unix/DirectoryReader.h"

#include "Unix/UnixSystem.h"

#include <dirent.h>
#include <fcntl.h>

#include <cstring>

namespace
{
constexpr size_t BatchBytes = 64 * 1024;

EEntryKind KindOf(unsigned char Type)
{
    switch (Type)
    {
    case DT_REG:
        return EEntryKind::File;
    case DT_DIR:
        return EEntryKind::Directory;
    case DT_LNK:
        return EEntryKind::Symlink;
    case DT_UNKNOWN:
        return EEntryKind::Unknown;
    default:
        return EEntryKind::Other;
    }
}

// The fixed head of a linux_dirent64 record; the name follows it.
struct FDirent64Head
{
    uint64 Inode;
    int64 NextOffset;
    unsigned short RecordLength;
    unsigned char Type;
};
} // namespace

TSysResult<bool> VisitDirectoryEntries(int DirFd, const std::function<bool(const FDirectoryEntry&)>& Visit)
{
    std::vector<char> Buffer(BatchBytes);
    // Reused from entry to entry, so Visit must copy whatever it wants to keep.
    FDirectoryEntry Entry;
    for (;;)
    {
        const TSysResult<int64> Got = UnixSystem::GetDents(DirFd, Buffer.data(), Buffer.size());
        if (!Got)
        {
            return Got.Error();
        }
        if (*Got == 0)
        {
            return true;
        }
        for (int64 Offset = 0; Offset < *Got;)
        {
            FDirent64Head Head;
            // Stays inside the record: records are padded to multiples of 8, so even a one-letter
            // name (19 + 2 bytes) fills the 24 copied here.
            std::memcpy(&Head, Buffer.data() + Offset, sizeof(Head));
            // The name starts at byte 19, right after Type, while sizeof(Head) is padded to 24;
            // hence offsetof.
            const char* Name = Buffer.data() + Offset + offsetof(struct dirent64, d_name);
            // Advanced before the name check, or the continue below would meet the same record
            // forever.
            Offset += Head.RecordLength;
            if (Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0')))
            {
                continue;
            }
            Entry.Name.assign(Name);
            Entry.Kind = KindOf(Head.Type);
            if (!Visit(Entry))
            {
                return false;
            }
        }
    }
}

TSysResult<std::vector<FDirectoryEntry>> ReadDirectoryEntries(int DirFd)
{
    std::vector<FDirectoryEntry> Entries;
    const TSysResult<bool> Read = VisitDirectoryEntries(DirFd,
                                                        [&](const FDirectoryEntry& Entry)
                                                        {
                                                            Entries.push_back(Entry);
                                                            return true;
                                                        });
    // Only an error matters here, since this visitor never stops early; entries already gathered
    // are then dropped.
    if (!Read)
    {
        return Read.Error();
    }
    return Entries;
}

EEntryKind ResolveKind(int DirFd, const FDirectoryEntry& Entry)
{
    if (Entry.Kind != EEntryKind::Unknown)
    {
        return Entry.Kind;
    }
    const TSysResult<FFileStatus> Status =
        UnixSystem::StatAt(DirFd, Entry.Name.c_str(), ESymlinks::DoNotFollow);
    if (!Status)
    {
        // Also the answer for an entry that vanished after it was listed.
        return EEntryKind::Unknown;
    }
    return Status->IsRegular()     ? EEntryKind::File
           : Status->IsDirectory() ? EEntryKind::Directory
           : Status->IsSymlink()   ? EEntryKind::Symlink
                                   : EEntryKind::Other;
}

TSysResult<FFileDescriptor> OpenSubdirectory(int DirFd, const std::string& Name)
{
    return UnixSystem::OpenAt(DirFd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
}
