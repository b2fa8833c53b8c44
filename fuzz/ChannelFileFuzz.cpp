// The channel-file reader. Each input is written as the Channel.ini of a folder of its own; then
//  - the file's lines, loaded from disk, are the lines split from the same bytes in memory (and so
//    are the whole texts);
//  - the record built from it keeps a name and a patch URL that are never empty, and the URL always
//    ends in "/";
//  - a field the file sets is the file's last value for its key, the URL with "/" added if needed.

#include "FuzzCheck.h"

#include "LauncherChannelConfig.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const std::string& RootDir()
{
    static const std::string Dir = []
    {
        std::string Template = "/tmp/vellamor-channel-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(Template.data()) != nullptr);
        return Template + "/";
    }();
    return Dir;
}

void CheckField(const TMap<FString, FString>& Entries, const TCHAR* Key, const FString& Field,
                const FString& Default)
{
    const FString* Value = Entries.Find(FString(Key));
    if (Value == nullptr || Value->IsEmpty())
    {
        FUZZ_CHECK(Field == Default);
    }
    else
    {
        FUZZ_CHECK(Field == *Value);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string IniPath = RootDir() + "Channel.ini";
    {
        std::ofstream Out(IniPath, std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        FUZZ_CHECK(Out.good());
    }
    const FString Path = FPaths::FromNativePath(IniPath);

    TArray<FString> FileLines;
    FUZZ_CHECK(FFileHelper::LoadFileToStringArray(FileLines, *Path));
    TArray<FString> MemoryLines;
    FFileHelper::DecodeLines(Data, static_cast<int64>(Size), MemoryLines);
    FUZZ_CHECK(FileLines == MemoryLines);
    FString FileText;
    FUZZ_CHECK(FFileHelper::LoadFileToString(FileText, *Path));
    FUZZ_CHECK(FileText == FFileHelper::DecodeText(Data, static_cast<int64>(Size)));

    const FLauncherChannelConfig Defaults(FPaths::FromNativePath(RootDir() + "none/"));
    const FLauncherChannelConfig Config(FPaths::FromNativePath(RootDir()));
    FUZZ_CHECK(!Config.Name.IsEmpty());
    FUZZ_CHECK(!Config.PatchBaseUrl.IsEmpty());
    FUZZ_CHECK(Config.PatchBaseUrl.EndsWith(TEXT("/"), ESearchCase::CaseSensitive));

    const TMap<FString, FString> Entries = LoadChannelIni(Path);
    CheckField(Entries, TEXT("Name"), Config.Name, Defaults.Name);
    CheckField(Entries, TEXT("GameArguments"), Config.GameArguments, Defaults.GameArguments);
    FString Url = Config.PatchBaseUrl;
    if (const FString* Value = Entries.Find(FString(TEXT("PatchBaseUrl")));
        Value != nullptr && !Value->IsEmpty() && !Value->EndsWith(TEXT("/"), ESearchCase::CaseSensitive))
    {
        FUZZ_CHECK(Url.Len() == Value->Len() + 1);
        Url = Url.Left(Url.Len() - 1);
    }
    CheckField(Entries, TEXT("PatchBaseUrl"), Url, Defaults.PatchBaseUrl);
    return 0;
}
