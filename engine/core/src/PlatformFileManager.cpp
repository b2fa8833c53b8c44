/*
 * Keeps one process-wide pointer to the file layer in use and falls back to a Unix layer while
 * none has been set. Setting a layer returns the one before it, which the scoped type holds and
 * puts back on destruction, so nested scopes must end in reverse order. Directory iteration with a
 * function is adapted to the visitor form.
 */
#include "HAL/PlatformFile.h"

#include "Unix/UnixPlatformFile.h"

#include <atomic>

namespace
{
std::atomic<IPlatformFile*> CurrentPlatformFile{nullptr};

class FFunctionVisitor final : public FDirectoryVisitor
{
public:
    explicit FFunctionVisitor(const FDirectoryVisitorFunc& InFunc) : Func(InFunc) {}
    bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override
    {
        return Func(FilenameOrDirectory, bIsDirectory);
    }

private:
    // A reference, not a copy: the function must outlive the adapter, as it does within one
    // IterateDirectory call.
    const FDirectoryVisitorFunc& Func;
};
} // namespace

bool IPlatformFile::IterateDirectory(const TCHAR* Directory, const FDirectoryVisitorFunc& Visitor)
{
    FFunctionVisitor Adapter(Visitor);
    return IterateDirectory(Directory, static_cast<FDirectoryVisitor&>(Adapter));
}

FPlatformFileManager& FPlatformFileManager::Get()
{
    static FPlatformFileManager Manager;
    return Manager;
}

IPlatformFile& FPlatformFileManager::GetPhysicalPlatformFile()
{
    static FUnixPlatformFile Physical;
    return Physical;
}

IPlatformFile& FPlatformFileManager::GetPlatformFile()
{
    IPlatformFile* Current = CurrentPlatformFile.load(std::memory_order_acquire);
    return Current != nullptr ? *Current : GetPhysicalPlatformFile();
}

IPlatformFile& FPlatformFileManager::SetPlatformFile(IPlatformFile& NewPlatformFile)
{
    IPlatformFile& Previous = GetPlatformFile();
    // Only the address is kept, so the caller must keep the object alive while it is current.
    CurrentPlatformFile.store(&NewPlatformFile, std::memory_order_release);
    return Previous;
}

FScopedPlatformFile::FScopedPlatformFile(IPlatformFile& PlatformFile)
    : Previous(FPlatformFileManager::Get().SetPlatformFile(PlatformFile))
{
}

FScopedPlatformFile::~FScopedPlatformFile()
{
    FPlatformFileManager::Get().SetPlatformFile(Previous);
}
