#pragma once

#include "HAL/FileDescriptor.h"
#include "HAL/PlatformFile.h"
#include "Unix/UnixFileHandle.h"

#include <memory>
#include <string>

// A new file that takes the place of another only once it is whole: written under a fresh hidden name
// beside the file it replaces, it reaches the disk and is renamed over that file when closed. Dropped
// without a successful Close, it is removed and the old file stays as it was.
class FUnixReplacementFile final : public IFileHandle
{
public:
    // The replacement of the file at Native (beside the file a link finally names, for a link), or
    // null, leaving nothing behind: for a folder or anything else that is no regular file, a read-only
    // file, a file another descriptor holds open (where leases tell), and a folder that is missing.
    static IFileHandle* Open(const std::string& Native);
    ~FUnixReplacementFile() override;

    int64 Tell() override { return Data.Tell(); }
    bool Seek(int64 NewPosition) override { return Data.Seek(NewPosition); }
    bool SeekFromEnd(int64 NewPositionRelativeToEnd) override
    {
        return Data.SeekFromEnd(NewPositionRelativeToEnd);
    }
    bool Read(uint8* Destination, int64 BytesToRead) override { return Data.Read(Destination, BytesToRead); }
    int64 ReadSome(uint8* Destination, int64 MaxBytesToRead) override
    {
        return Data.ReadSome(Destination, MaxBytesToRead);
    }
    bool Write(const uint8* Source, int64 BytesToWrite) override { return Data.Write(Source, BytesToWrite); }
    bool Flush(bool bFullFlush) override { return Data.Flush(bFullFlush); }
    bool Truncate(int64 NewSize) override { return Data.Truncate(NewSize); }
    int64 Size() override { return Data.Size(); }
    // Puts the file in place: its data and size reach the disk, the descriptor is closed and one rename
    // replaces the old file. False, with the new file removed and the old one untouched, when any of
    // these fails.
    bool Close() override;

private:
    FUnixReplacementFile(FFileDescriptor InFolder, std::string InTempName, std::string InName,
                         FFileDescriptor InData)
        : Folder(std::move(InFolder)), TempName(std::move(InTempName)), Name(std::move(InName)),
          Data(std::move(InData))
    {
    }
    void Discard();

    FFileDescriptor Folder;
    std::string TempName;
    std::string Name;
    FUnixFileHandle Data;
    bool bSettled = false;
};
