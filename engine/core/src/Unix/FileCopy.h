#pragma once

#include "Unix/UnixSystem.h"

#include <string>

// Whole-file copies that never leave a half-written file under the destination's name.
namespace FileCopy
{
// Copies all bytes of the open regular file InFd, from its start, into OutFd: in the kernel with
// copy_file_range, through a buffer where the kernel cannot. Holes of a sparse file stay holes.
TSysResult<void> CopyContents(int InFd, int OutFd);

// Writes InFd's contents into a new file with plain permissions in the folder of DestNative, then
// renames it to DestNative with Mode. On any failure the new file is removed and DestNative is as it
// was.
TSysResult<void> CopyIntoPlace(int InFd, const std::string& DestNative, ERename Mode);
} // namespace FileCopy
