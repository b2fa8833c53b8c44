#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"

// The release channel this installation serves, read once from the optional "Channel.ini" in the
// installation's root folder. Every field has a usable value whether or not the file exists.
struct FLauncherChannelConfig
{
    // The channel name; "Prod" is the production channel.
    FString Name;
    // The patch server's base URL; always ends in "/".
    FString PatchBaseUrl;
    // Extra command-line arguments for the game.
    FString GameArguments;

    // Builds the record from the "Channel.ini" in FPaths::RootDir().
    FLauncherChannelConfig();
    // Builds the record from the "Channel.ini" in the given root folder.
    explicit FLauncherChannelConfig(const FString& RootDir);
};

// The process's one record, built on the first call (thread-safe) and never changed afterwards. The
// file is read at most once per process and never written.
const FLauncherChannelConfig& GetLauncherChannelConfig();

// The entries of every "[Channel]" section of the file at FullPath, keyed ignoring ASCII case, the
// last line winning for each key. Empty when the file cannot be read, and when it is longer than
// MaxChannelFileBytes: a channel file is a few lines, and a huge one must not hold up the launcher or
// exhaust its memory.
TMap<FString, FString> LoadChannelIni(const FString& FullPath);
inline constexpr int64 MaxChannelFileBytes = int64(8) << 20;
