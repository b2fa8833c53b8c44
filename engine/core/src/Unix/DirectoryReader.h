#pragma once

#include "HAL/FileDescriptor.h"
#include "Unix/SysResult.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The kind of a directory entry as the directory itself records it. Unknown when the file system does
// not say; the caller then asks fstatat (without following links).
enum class EEntryKind
{
    File,
    Directory,
    Symlink,
    Other,
    Unknown,
};

struct FDirectoryEntry
{
    std::string Name;
    EEntryKind Kind = EEntryKind::Unknown;
};

// Hands each entry of an open directory but "." and ".." to Visit as getdents64 yields them, one large
// batch at a time, in the order in which the file system lists them, and reads no further once Visit
// answers false: a question about the first entries of a huge folder costs one batch. True when every
// entry was visited, false when Visit stopped; the error when a batch cannot be read (the entries of
// the batches before it have been visited). An entry that Visit adds or removes meanwhile may or may
// not be seen later.
TSysResult<bool> VisitDirectoryEntries(int DirFd, const std::function<bool(const FDirectoryEntry&)>& Visit);

// Every entry of an open directory but "." and "..", in the order of VisitDirectoryEntries. Reading
// the whole list before acting on it keeps deletes and renames inside the folder from shifting what
// the listing returns.
TSysResult<std::vector<FDirectoryEntry>> ReadDirectoryEntries(int DirFd);

// The entry's kind, asked of fstatat (links not followed) when the listing did not say.
EEntryKind ResolveKind(int DirFd, const FDirectoryEntry& Entry);

// A folder inside DirFd, opened only when Name is a folder itself and not a link to one, so that a
// walk cannot be led out of its tree, not even by a folder swapped for a link while it runs.
TSysResult<FFileDescriptor> OpenSubdirectory(int DirFd, const std::string& Name);
