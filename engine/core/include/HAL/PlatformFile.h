#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"

#include <functional>

// The engine's low-level file layer: IPlatformFile answers about and changes single files and folders,
// IFileHandle is one open file. FPlatformFileManager hands out the current platform file, which a test
// can replace for a while (FScopedPlatformFile) to make calls fail or to count them.
//
// Paths are FStrings used as given. A relative path resolves against the current directory, which the
// launcher makes the executable's folder at start-up; the empty path names that directory. On Linux
// only "/" separates the parts of a path: "\" is an ordinary character of a name. Existence, size,
// time and read-only queries follow symbolic links, as the engine's do. Deletes, moves and walks never
// go through a link: a link is an entry of its own (see each call).

// One open file. Destroying the handle closes the file.
class IFileHandle
{
public:
    virtual ~IFileHandle() = default;

    // The position in bytes from the start of the file.
    virtual int64 Tell() = 0;
    virtual bool Seek(int64 NewPosition) = 0;
    // Seeks to the end of the file plus NewPositionRelativeToEnd (zero or negative).
    virtual bool SeekFromEnd(int64 NewPositionRelativeToEnd = 0) = 0;
    // Reads exactly BytesToRead bytes; false when the file ends first or reading fails.
    virtual bool Read(uint8* Destination, int64 BytesToRead) = 0;
    // Reads what is there, up to MaxBytesToRead: the count read, 0 at the end of the file, -1 when
    // reading fails. For files whose announced size is no guide (a growing file, /proc).
    virtual int64 ReadSome(uint8* Destination, int64 MaxBytesToRead) = 0;
    // Writes all BytesToWrite bytes; false when any of them could not be written.
    virtual bool Write(const uint8* Source, int64 BytesToWrite) = 0;
    // bFullFlush also waits until the data has reached the disk.
    virtual bool Flush(bool bFullFlush = false) = 0;
    virtual bool Truncate(int64 NewSize) = 0;
    // The file's current size in bytes, -1 when it cannot be read.
    virtual int64 Size() = 0;
    // Closes the file now and says whether the close reported an error (a write that failed late).
    // Later calls fail; the destructor closes nothing more.
    virtual bool Close() = 0;
};

// Visits the direct entries of a folder: the path of the entry and whether it is a folder. Answering
// false stops the walk.
class FDirectoryVisitor
{
public:
    virtual ~FDirectoryVisitor() = default;
    virtual bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) = 0;
};
using FDirectoryVisitorFunc = std::function<bool(const TCHAR* FilenameOrDirectory, bool bIsDirectory)>;

// A test double that overrides IterateDirectory brings the function overload back into view with
// "using IPlatformFile::IterateDirectory;".
class IPlatformFile
{
public:
    virtual ~IPlatformFile() = default;

    // True only for an existing regular file; false for a folder, a missing path and the empty path.
    virtual bool FileExists(const TCHAR* Filename) = 0;
    // True for an existing folder, and for the empty path (the current directory).
    virtual bool DirectoryExists(const TCHAR* Directory) = 0;
    // Size in bytes of an existing regular file, -1 for anything else.
    virtual int64 FileSize(const TCHAR* Filename) = 0;
    // True when the file or folder exists and no one has write permission (the mode bits decide).
    virtual bool IsReadOnly(const TCHAR* Filename) = 0;
    // true takes every write bit away; false gives the owner write permission.
    virtual bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) = 0;
    // Last write time in UTC, cut to whole seconds; ticks 0 when it cannot be read.
    virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
    // True when both paths exist and name one file, by whatever spelling (a link, a hard link, "..").
    virtual bool IsSameFile(const TCHAR* A, const TCHAR* B) = 0;

    // An existing regular file opened for reading, or null (a folder, a pipe, a device, a missing or
    // unreadable file). Linux cannot keep other programs from writing meanwhile: bAllowWrite changes
    // nothing.
    virtual IFileHandle* OpenRead(const TCHAR* Filename, bool bAllowWrite = false) = 0;
    // A regular file opened for writing, created (plain permissions) when missing; emptied unless
    // bAppend, which puts the position at its end instead. Null for a read-only file, a folder or any
    // other failure. Without bAllowRead the file must not be open anywhere else, this process included:
    // a file that another descriptor holds open gives null. Where the file system grants leases that is
    // seen for every process of the machine; elsewhere for the processes whose open files this one may
    // read under /proc (all of its PID namespace for root).
    virtual IFileHandle* OpenWrite(const TCHAR* Filename, bool bAppend = false, bool bAllowRead = false) = 0;
    // An existing regular file opened for writing at its end, as OpenWrite with bAppend opens it, but
    // never created: null for a missing file or a link that names nothing, and for everything OpenWrite
    // refuses (a read-only file, a folder, a file open elsewhere without bAllowRead). For a caller that
    // must not leave a file behind when the one it looked at is gone by the time it opens it.
    virtual IFileHandle* OpenWriteExisting(const TCHAR* Filename, bool bAllowRead = false) = 0;
    // A new, empty file for the whole new content of Filename, which takes Filename's place only when
    // the handle's Close succeeds: the data reaches the disk, then one rename replaces the file, so
    // that it holds at every moment either its old content or all of the new. Written beside the file
    // under a fresh hidden name (beside what a link finally names, for a link); it keeps an existing
    // file's read, write and execute bits. Dropped without a successful Close, it is removed and
    // Filename stays as it was. Null, leaving nothing behind, for a folder, the empty path, a read-only
    // file, anything but a regular file, a file open elsewhere (as for OpenWrite), a missing folder.
    virtual IFileHandle* OpenWriteReplacement(const TCHAR* Filename) = 0;

    // Removes a file, or a link as a link. Fails for a folder and for a read-only file, as the
    // engine's plain delete does.
    virtual bool DeleteFile(const TCHAR* Filename) = 0;
    // Renames From to To when nothing is at To; a file may move to another file system (copied, then
    // the source removed), where it arrives as a rename leaves it: its mode bits, its access and write
    // times and (for root) its owner, and on the disk, name included, before the source is removed.
    // Fails when To exists, in any form. The destination first, as in the engine.
    virtual bool MoveFile(const TCHAR* To, const TCHAR* From) = 0;
    // Puts From in the place of an existing file To in one step, so that at no moment neither is
    // there; also when nothing is at To. Fails when To is a folder or To and From are one file, by any
    // spelling (a link, a hard link, "..").
    virtual bool ReplaceFile(const TCHAR* To, const TCHAR* From) = 0;
    // Writes a copy of From's contents, and nothing else of it, as To. The copy is made under a new
    // name beside To and renamed into place, so To is either the old file or the whole copy; a link at
    // To is replaced by the copy and what it named is left alone. Holes of a sparse file stay holes.
    // Fails when To is a read-only file or a folder, or names From itself by any spelling. Makes no
    // folders.
    virtual bool CopyFile(const TCHAR* To, const TCHAR* From) = 0;

    // Creates one folder; true when it exists afterwards.
    virtual bool CreateDirectory(const TCHAR* Directory) = 0;
    // Creates the folder with every missing folder above it; true when it exists afterwards.
    virtual bool CreateDirectoryTree(const TCHAR* Directory) = 0;
    // Removes one empty folder; true when it is gone.
    virtual bool DeleteDirectory(const TCHAR* Directory) = 0;

    // Calls the visitor for each direct entry of the folder ("." and ".." never), with the folder path
    // as given, "/" unless it is empty or ends in "/" or "\", and the entry's name. A link counts as
    // what it names (a link to a folder as a folder); a link that names nothing as a file. False when
    // the visitor stopped the walk, true otherwise, also when the entries cannot be listed or the
    // folder does not exist.
    virtual bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) = 0;
    bool IterateDirectory(const TCHAR* Directory, const FDirectoryVisitorFunc& Visitor);

    // Appends the path of every regular file at any depth below the folder, each once, in the form
    // of IterateDirectory extended with "/" and the name at each level. A link to a file counts as that
    // file; a linked folder is never entered. With FileExtension (".ext" or "ext", ASCII case ignored)
    // only names ending so are kept; null or "" keeps all. Folders that cannot be listed add nothing.
    virtual void FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory,
                                      const TCHAR* FileExtension) = 0;
    // Deletes the folder with everything below it, read-only files included, going on past entries it
    // cannot remove; true exactly when the folder no longer exists. A link anywhere in the tree, the
    // folder itself included, is removed as a link: what it names stays whole.
    virtual bool DeleteDirectoryRecursively(const TCHAR* Directory) = 0;
};

class FPlatformFileManager
{
public:
    static FPlatformFileManager& Get();

    // The current platform file: the Linux one unless a test has put another in place.
    IPlatformFile& GetPlatformFile();
    // Replaces the current platform file and returns the one it replaced. The new one must outlive
    // its time as the current one.
    IPlatformFile& SetPlatformFile(IPlatformFile& NewPlatformFile);
    // The Linux platform file, which a test double can forward to.
    static IPlatformFile& GetPhysicalPlatformFile();
};

// Makes PlatformFile the current platform file for the scope's lifetime.
class FScopedPlatformFile
{
public:
    explicit FScopedPlatformFile(IPlatformFile& PlatformFile);
    ~FScopedPlatformFile();
    FScopedPlatformFile(const FScopedPlatformFile&) = delete;
    FScopedPlatformFile& operator=(const FScopedPlatformFile&) = delete;

private:
    IPlatformFile& Previous;
};
