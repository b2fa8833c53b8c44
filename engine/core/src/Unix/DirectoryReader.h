#pragma once

#include "HAL/FileDescriptor.h"
#include "Unix/SysResult.h"

#include <cstddef>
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

// Every entry of an open directory but "." and "..", read with getdents64 in large batches, in the
// order in which the file system lists them. Reading the whole list before acting on it keeps deletes
// and renames inside the folder from shifting what the listing returns.
TSysResult<std::vector<FDirectoryEntry>> ReadDirectoryEntries(int DirFd);

// The entry's kind, asked of fstatat (links not followed) when the listing did not say.
EEntryKind ResolveKind(int DirFd, const FDirectoryEntry& Entry);

// A folder inside DirFd, opened only when Name is a folder itself and not a link to one, so that a
// walk cannot be led out of its tree, not even by a folder swapped for a link while it runs.
TSysResult<FFileDescriptor> OpenSubdirectory(int DirFd, const std::string& Name);
