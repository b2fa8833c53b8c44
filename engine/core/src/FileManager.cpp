#include "HAL/FileManager.h"

#include "HAL/PlatformFile.h"
#include "Misc/Paths.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// The engine waits this long before it looks at a destination again, and between two renames.
constexpr double RetryWaitSeconds = 0.5;
constexpr int MoveRetries = 10;

class FThreadSleeper final : public IRetrySleeper
{
public:
    void Sleep(double Seconds) override
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    }
};

FThreadSleeper RealSleeper;
std::atomic<IRetrySleeper*> CurrentSleeper{&RealSleeper};

IRetrySleeper& SetSleeper(IRetrySleeper& Sleeper)
{
    return *CurrentSleeper.exchange(&Sleeper);
}

void Wait()
{
    CurrentSleeper.load()->Sleep(RetryWaitSeconds);
}

IPlatformFile& Platform()
{
    return FPlatformFileManager::Get().GetPlatformFile();
}

FString Text(const TCHAR* Path)
{
    return FString(Path != nullptr ? Path : TEXT(""));
}

// The folder part of Dest (before its last "/" or "\"), made with every missing parent. The folders
// stay whatever happens next.
void MakeDestinationFolder(IPlatformFile& PlatformFile, const TCHAR* Dest)
{
    const FString Folder = FPaths::GetPath(Text(Dest));
    if (!Folder.IsEmpty())
    {
        PlatformFile.CreateDirectoryTree(*Folder);
    }
}

// A destination that exists and may be replaced: writable, or made writable with EvenIfReadOnly.
bool CanReplace(IPlatformFile& PlatformFile, const TCHAR* Dest, bool EvenIfReadOnly)
{
    if (EvenIfReadOnly && PlatformFile.IsReadOnly(Dest))
    {
        PlatformFile.SetReadOnly(Dest, false);
    }
    return !PlatformFile.IsReadOnly(Dest);
}
} // namespace

IFileManager& IFileManager::Get()
{
    static IFileManager Manager;
    return Manager;
}

uint32 IFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly,
                          bool Attributes, FCopyProgress* /*Progress*/, uint32 /*ReadFlags*/,
                          uint32 /*WriteFlags*/)
{
    IPlatformFile& PlatformFile = Platform();
    if (FPaths::ConvertRelativePathToFull(Text(Dest))
            .Equals(FPaths::ConvertRelativePathToFull(Text(Src)), ESearchCase::IgnoreCase) ||
        PlatformFile.IsSameFile(Dest, Src))
    {
        return COPY_Fail;
    }
    if (PlatformFile.FileExists(Dest))
    {
        if (!Replace || !CanReplace(PlatformFile, Dest, EvenIfReadOnly))
        {
            return COPY_Fail;
        }
    }
    MakeDestinationFolder(PlatformFile, Dest);
    if (!PlatformFile.CopyFile(Dest, Src))
    {
        return COPY_Fail;
    }
    if (Attributes && PlatformFile.IsReadOnly(Src))
    {
        PlatformFile.SetReadOnly(Dest, true);
    }
    return COPY_OK;
}

bool IFileManager::Move(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly,
                        bool /*Attributes*/, bool bDoNotRetryOrError)
{
    // A rename keeps every attribute, so Attributes asks for nothing more.
    IPlatformFile& PlatformFile = Platform();
    if (PlatformFile.IsSameFile(Dest, Src))
    {
        return false;
    }
    MakeDestinationFolder(PlatformFile, Dest);
    bool bReplacing = false;
    if (Replace && PlatformFile.FileExists(Dest))
    {
        // The engine deletes the old destination first and looks once more after a wait when it
        // cannot; here the replace is one rename, so only whether it may happen is looked at twice.
        if (!CanReplace(PlatformFile, Dest, EvenIfReadOnly))
        {
            if (bDoNotRetryOrError)
            {
                return false;
            }
            Wait();
            if (!CanReplace(PlatformFile, Dest, EvenIfReadOnly))
            {
                return false;
            }
        }
        bReplacing = true;
    }
    for (int Try = 0;; ++Try)
    {
        if (bReplacing ? PlatformFile.ReplaceFile(Dest, Src) : PlatformFile.MoveFile(Dest, Src))
        {
            return true;
        }
        if (bDoNotRetryOrError || Try == MoveRetries)
        {
            return false;
        }
        Wait();
    }
}

bool IFileManager::Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool /*Quiet*/)
{
    IPlatformFile& PlatformFile = Platform();
    if (!PlatformFile.FileExists(Filename))
    {
        return !RequireExists;
    }
    if (EvenReadOnly && PlatformFile.IsReadOnly(Filename))
    {
        PlatformFile.SetReadOnly(Filename, false);
    }
    return PlatformFile.DeleteFile(Filename);
}

IFileHandle* IFileManager::CreateFileWriter(const FString& Filename, uint32 /*WriteFlags*/)
{
    // Cut at the NUL, "save.dat<NUL>.json" would replace "save.dat", and "a<NUL>/b" would make "a".
    if (Filename.View().find(u'\0') != std::u16string_view::npos)
    {
        return nullptr;
    }
    IPlatformFile& PlatformFile = Platform();
    if (IFileHandle* Writer = PlatformFile.OpenWriteReplacement(*Filename))
    {
        return Writer;
    }
    MakeDestinationFolder(PlatformFile, *Filename);
    return PlatformFile.OpenWriteReplacement(*Filename);
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool Tree)
{
    IPlatformFile& PlatformFile = Platform();
    return Tree ? PlatformFile.CreateDirectoryTree(Path) : PlatformFile.CreateDirectory(Path);
}

bool IFileManager::DeleteDirectory(const TCHAR* Path, bool RequireExists, bool Tree)
{
    IPlatformFile& PlatformFile = Platform();
    if (!PlatformFile.DirectoryExists(Path))
    {
        return !RequireExists;
    }
    return Tree ? PlatformFile.DeleteDirectoryRecursively(Path) : PlatformFile.DeleteDirectory(Path);
}

bool IFileManager::FileExists(const TCHAR* Filename)
{
    return Platform().FileExists(Filename);
}

bool IFileManager::DirectoryExists(const TCHAR* Directory)
{
    return Platform().DirectoryExists(Directory);
}

int64 IFileManager::FileSize(const TCHAR* Filename)
{
    return Platform().FileSize(Filename);
}

FDateTime IFileManager::GetTimeStamp(const TCHAR* Filename)
{
    return Platform().GetTimeStamp(Filename);
}

bool IFileManager::IsReadOnly(const TCHAR* Filename)
{
    return Platform().IsReadOnly(Filename);
}

FScopedRetrySleeper::FScopedRetrySleeper(IRetrySleeper& Sleeper) : Previous(SetSleeper(Sleeper)) {}

FScopedRetrySleeper::~FScopedRetrySleeper()
{
    SetSleeper(Previous);
}
