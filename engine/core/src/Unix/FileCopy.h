#pragma once

#include "Unix/UnixSystem.h"

#include <string>

// Whole-file copies that never leave a half-written file under the destination's name.
namespace FileCopy
{
// Copies all bytes of the open regular file InFd, from its start, into OutFd: in the kernel with
// copy_file_range, through a buffer where the kernel cannot. Holes of a sparse file stay holes.
TSysResult<void> CopyContents(int InFd, int OutFd);

// A new, empty file under a fresh hidden name beside Name in the open folder FolderFd, created with
// Mode (less the umask) and opened for writing; OutName receives the name it got. Never opens
// anything that was there before.
TSysResult<FFileDescriptor> CreateBeside(int FolderFd, const std::string& Name, uint32 Mode,
                                         std::string& OutName);

// What the new file is: a copy, which takes nothing of the source but its bytes, or the source itself
// arriving from another file system, which must look as after a rename.
enum class ECopyPurpose
{
    // Plain permissions and new times.
    Copy,
    // The source's permission bits (set-ID and sticky bits included), access and write times and, where
    // the process may give files away (root), its owner and group; data and name on the disk before
    // the call returns, so that the source can be removed without a crash leaving neither file.
    Move,
};

// Writes InFd's contents into a new file in the folder of DestNative, then renames it to DestNative
// with Mode. On any failure the new file is removed and DestNative is as it was (for a move that must
// not replace; a replacing one may leave the whole new file in place when only the folder's flush to
// the disk failed).
TSysResult<void> CopyIntoPlace(int InFd, const std::string& DestNative, ERename Mode,
                               ECopyPurpose Purpose = ECopyPurpose::Copy);
} // namespace FileCopy
