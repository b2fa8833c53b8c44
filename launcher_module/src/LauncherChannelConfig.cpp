#include "LauncherChannelConfig.h"

#include "Containers/Array.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <utility>

// The build supplies the default patch server as a narrow string literal; widening it at compile
// time keeps any non-ASCII character of the setting intact.
#define VELLAMOR_WIDEN_LITERAL_IMPL(Literal) u##Literal
#define VELLAMOR_WIDEN_LITERAL(Literal) VELLAMOR_WIDEN_LITERAL_IMPL(Literal)

namespace
{
const TCHAR* const DefaultPatchBaseUrl = VELLAMOR_WIDEN_LITERAL(VELLAMOR_DEFAULT_PATCH_BASE_URL);

// Removes one double quote at each end, each on its own, so a quoted value may keep inner white
// space. The closing quote only goes when the value had more than one character, so a lone quote
// is not counted twice.
FString RemoveSurroundingQuotes(FString Value)
{
    const int32 OriginalLen = Value.Len();
    if (OriginalLen > 0 && Value[0] == TEXT('"'))
    {
        Value = Value.Mid(1);
    }
    if (OriginalLen > 1 && Value[Value.Len() - 1] == TEXT('"'))
    {
        Value = Value.Left(Value.Len() - 1);
    }
    return Value;
}

// An empty value in the file never replaces a default, so the record's name and URL are never empty.
void TakeValueIfSet(const TMap<FString, FString>& Entries, const TCHAR* Key, FString& Field)
{
    if (const FString* Value = Entries.Find(FString(Key)); Value && !Value->IsEmpty())
    {
        Field = *Value;
    }
}
} // namespace

TMap<FString, FString> LoadChannelIni(const FString& FullPath)
{
    TMap<FString, FString> Entries;
    TArray<FString> Lines;
    if (!FFileHelper::LoadFileToStringArray(Lines, *FullPath, MaxChannelFileBytes))
    {
        return Entries;
    }

    bool bInChannelSection = false;
    for (FString& Line : Lines)
    {
        Line.TrimStartAndEndInline();
        // Comments exist only as whole lines; a ';' or '#' after other text is part of the value.
        if (Line.IsEmpty() || Line[0] == TEXT(';') || Line[0] == TEXT('#'))
        {
            continue;
        }
        if (Line[0] == TEXT('['))
        {
            // Every header decides anew; only the exact "[Channel]" (any ASCII case) opens the section.
            bInChannelSection = Line.Equals(TEXT("[Channel]"), ESearchCase::IgnoreCase);
            continue;
        }
        if (!bInChannelSection)
        {
            continue;
        }
        const int32 SeparatorIndex = Line.Find(TEXT("="), ESearchCase::CaseSensitive);
        if (SeparatorIndex == INDEX_NONE)
        {
            continue;
        }
        FString Key = Line.Left(SeparatorIndex).TrimEnd();
        FString Value = RemoveSurroundingQuotes(Line.Mid(SeparatorIndex + 1).TrimStartAndEnd());
        Entries.Add(std::move(Key), std::move(Value));
    }
    return Entries;
}

FLauncherChannelConfig::FLauncherChannelConfig() : FLauncherChannelConfig(FPaths::RootDir()) {}

FLauncherChannelConfig::FLauncherChannelConfig(const FString& RootDir)
    : Name(TEXT("Prod")), PatchBaseUrl(DefaultPatchBaseUrl), GameArguments()
{
    const FString IniPath = FPaths::ConvertRelativePathToFull(FPaths::Combine(RootDir, TEXT("Channel.ini")));
    if (!FPaths::FileExists(IniPath))
    {
        return;
    }

    const TMap<FString, FString> Entries = LoadChannelIni(IniPath);
    TakeValueIfSet(Entries, TEXT("Name"), Name);
    TakeValueIfSet(Entries, TEXT("PatchBaseUrl"), PatchBaseUrl);
    TakeValueIfSet(Entries, TEXT("GameArguments"), GameArguments);

    // The patch-list and ping URLs are the base URL with a file name appended directly.
    if (!PatchBaseUrl.EndsWith(TEXT("/"), ESearchCase::CaseSensitive))
    {
        PatchBaseUrl += TEXT('/');
    }
}

const FLauncherChannelConfig& GetLauncherChannelConfig()
{
    static const FLauncherChannelConfig Config;
    return Config;
}
