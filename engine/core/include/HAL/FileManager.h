#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"

// The engine's file manager: whole-file copy, move and delete with the engine's options, on top of the
// current platform file (FPlatformFileManager), which it asks afresh on every call.

enum
{
    COPY_OK = 0,
    COPY_Fail = 1,
    COPY_Canceled = 2,
};

// Would report a copy's progress and could cancel it; copies here take no such object.
class FCopyProgress;
class IFileHandle;

class IFileManager
{
public:
    static IFileManager& Get();

    // Copies Src's contents to Dest, destination first as in the engine. Fails at once, changing
    // nothing, when both have the same full path (ASCII case ignored) or are one file by another
    // spelling. Creates Dest's folder (the part before the last "/" or "\") with every missing parent;
    // those folders stay when the copy then fails. An existing Dest is replaced only with Replace, and
    // a read-only one only with EvenIfReadOnly. The new Dest has plain permissions, unless Attributes
    // also carries Src's read-only state over. COPY_OK or COPY_Fail.
    uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false,
                bool Attributes = false, FCopyProgress* Progress = nullptr, uint32 ReadFlags = 0,
                uint32 WriteFlags = 0);

    // Moves Src to Dest, destination first as in the engine. Creates Dest's folder as Copy does. An
    // existing file at Dest is replaced (with Replace) in one atomic step, never by a delete followed by
    // a rename, so no moment leaves neither file. A Dest that cannot be replaced (read-only, unless
    // EvenIfReadOnly) is looked at again after 0.5 s and the move fails if it still cannot. A rename
    // that fails is tried up to 10 more times, 0.5 s apart, unless bDoNotRetryOrError. Moving a file
    // onto itself by any spelling fails and changes nothing.
    bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false,
              bool Attributes = false, bool bDoNotRetryOrError = false);

    // True when the file was deleted or no file is there (RequireExists makes the latter false). A
    // read-only file is deleted only with EvenReadOnly. Quiet is accepted: nothing is ever logged.
    bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false,
                bool Quiet = false);

    // Creates the folder; with Tree, every missing folder above it too. True when it exists afterwards.
    bool MakeDirectory(const TCHAR* Path, bool Tree = false);
    // Removes the folder, with Tree everything below it; false when RequireExists and it was not there.
    bool DeleteDirectory(const TCHAR* Path, bool RequireExists = false, bool Tree = false);

    // A writer of the whole new content of Filename that takes the file's place only when it is closed
    // without error (IPlatformFile::OpenWriteReplacement): the file holds either its old content or
    // all of the new, never a part. When it cannot be opened, Filename's folder (the part before the
    // last "/" or "\") is made with every missing parent and opening is tried once more; the folders
    // stay whatever happens next. Null when that fails too, and at once, with nothing made, for a name
    // that holds a NUL: no file has such a name, and the C text of the platform file would stop at the
    // NUL and name another one. No write flag changes anything here.
    IFileHandle* CreateFileWriter(const FString& Filename, uint32 WriteFlags = 0);
    // The C text of an engine string has already lost what follows a NUL: pass the string itself.
    IFileHandle* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = 0) = delete;

    bool FileExists(const TCHAR* Filename);
    bool DirectoryExists(const TCHAR* Directory);
    // Size in bytes; -1 when the path names no regular file that can be queried.
    int64 FileSize(const TCHAR* Filename);
    // Last write time in UTC, whole seconds; ticks 0 when it cannot be read.
    FDateTime GetTimeStamp(const TCHAR* Filename);
    bool IsReadOnly(const TCHAR* Filename);
};

// Where the file manager's waits between retries go. Tests put a sleeper in place that only records
// the waits, so a retry path costs no real time.
class IRetrySleeper
{
public:
    virtual ~IRetrySleeper() = default;
    virtual void Sleep(double Seconds) = 0;
};

// Makes Sleeper the file manager's sleeper for the scope's lifetime.
class FScopedRetrySleeper
{
public:
    explicit FScopedRetrySleeper(IRetrySleeper& Sleeper);
    ~FScopedRetrySleeper();
    FScopedRetrySleeper(const FScopedRetrySleeper&) = delete;
    FScopedRetrySleeper& operator=(const FScopedRetrySleeper&) = delete;

private:
    IRetrySleeper& Previous;
};
