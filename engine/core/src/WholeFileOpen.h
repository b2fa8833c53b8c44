#pragma once

#include "CoreTypes.h"
#include "HAL/PlatformFile.h"

#include <memory>

// The opening step of every whole-file load: the file through the current platform file (which opens
// regular files only, so no load blocks on a pipe or runs on forever on a device), refused when it
// announces more than MaxBytes. The announced size is a hint only: files under /proc announce 0, so
// the caller reads to the end either way. Null when the file cannot be opened or is refused.
inline std::unique_ptr<IFileHandle> OpenWholeFile(const TCHAR* Filename, int64 MaxBytes, int64& OutAnnounced)
{
    std::unique_ptr<IFileHandle> File(FPlatformFileManager::Get().GetPlatformFile().OpenRead(Filename));
    if (!File)
    {
        return nullptr;
    }
    OutAnnounced = File->Size();
    if (OutAnnounced < 0 || OutAnnounced > MaxBytes)
    {
        return nullptr;
    }
    return File;
}
