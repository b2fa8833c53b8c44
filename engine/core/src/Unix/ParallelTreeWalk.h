#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CoreTypes.h"
#include "HAL/FileDescriptor.h"

#include <string_view>

// Tree walks and tree deletes spread over worker threads, each folder handled relative to its own open
// directory descriptor. Nothing here follows a symbolic link inside the tree: every folder below the
// first is opened with O_NOFOLLOW relative to its parent's descriptor, so a folder swapped for a link
// while the work runs is never entered, and a link is removed as the entry it is.
namespace ParallelTreeWalk
{
// Every regular file at any depth below the open folder Root, and every link to one (as that file); a
// link to a folder is neither a file nor entered, a link that names nothing is no file. Each path is
// KeyPrefix followed by the names below the folder joined by "/". A folder's files stay together in
// the order its listing gives them; folders are handed out to the workers in no fixed order. Folders
// that cannot be listed contribute nothing.
TArray<FString> FindFiles(FFileDescriptor Root, const FString& KeyPrefix);

// Empties the open folder Root (borrowed) depth first, in parallel: every entry but a folder is
// removed by unlinkat (a link as a link), a folder by unlinkat(AT_REMOVEDIR) once it is empty. A
// failure stops nothing: every entry that can go goes. True when everything inside was removed.
bool DeleteContents(int RootFd);

// A name from the file system as engine text, exactly as FPaths::FromNativePath gives it; ASCII, the
// common case, is widened directly.
FString NativeToText(std::string_view Native);
} // namespace ParallelTreeWalk
