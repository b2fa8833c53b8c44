#include "CypherelBPLibrary.h"
#include "HAL/PlatformFile.h"

#include <memory>
#include <string_view>

namespace
{
// The file layer takes C text, which a NUL would cut short into the name of another file ("s.txt" for
// "s.txt<NUL>.png"); no file has such a name, so such a path names none.
bool NamesNoFile(const FString& Path)
{
    return Path.View().find(u'\0') != std::u16string_view::npos;
}
} // namespace

bool UCypherelBPLibrary::IsFileInUse(const FString& FilePath)
{
    IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
    // A missing path, the empty path and a folder name no file, and are never opened: nothing is created.
    if (NamesNoFile(FilePath) || !PlatformFile.FileExists(*FilePath))
    {
        return false;
    }
    // Appending and writing nothing leaves the contents, the size and the time stamps as they are.
    // Without sharing, the open fails while any other descriptor has the file open; it also fails for a
    // read-only file and one this process may not write. The handle is closed at once.
    // Only an existing file is opened: one removed since the question above is not made anew.
    const std::unique_ptr<IFileHandle> Handle(PlatformFile.OpenWriteExisting(*FilePath, false));
    return Handle == nullptr;
}
