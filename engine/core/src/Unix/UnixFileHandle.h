/*
 * Declares a file handle that owns a single descriptor and carries out every read, write and seek
 * through it.
 */
#pragma once

#include "HAL/FileDescriptor.h"
#include "HAL/PlatformFile.h"

// One open file of the Linux platform file.
class FUnixFileHandle final : public IFileHandle
{
public:
    explicit FUnixFileHandle(FFileDescriptor InFile) : File(std::move(InFile)) {}

    int64 Tell() override;
    bool Seek(int64 NewPosition) override;
    bool SeekFromEnd(int64 NewPositionRelativeToEnd) override;
    bool Read(uint8* Destination, int64 BytesToRead) override;
    int64 ReadSome(uint8* Destination, int64 MaxBytesToRead) override;
    bool Write(const uint8* Source, int64 BytesToWrite) override;
    bool Flush(bool bFullFlush) override;
    bool Truncate(int64 NewSize) override;
    int64 Size() override;
    bool Close() override;

private:
    // Moved in by the constructor and the only state kept; the position is not cached, so Tell
    // asks the kernel.
    FFileDescriptor File;
};
