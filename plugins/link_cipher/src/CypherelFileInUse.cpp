#include "CypherelBPLibrary.h"
#include "HAL/PlatformFile.h"

#include <memory>

bool UCypherelBPLibrary::IsFileInUse(const FString& FilePath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    // A missing path, the empty path and a folder name no file, and are never opened: nothing is created.
    if (!PlatformFile.FileExists(*FilePath))
    {
        return false;
    }
    // Appending and writing nothing leaves the contents, the size and the time stamps as they are.
    // Without sharing, the open fails while any other descriptor has the file open; it also fails for a
    // read-only file and one this process may not write. The handle is closed at once.
    const std::unique_ptr<IFileHandle> Handle(PlatformFile.OpenWrite(*FilePath, true, false));
    return Handle == nullptr;
}
