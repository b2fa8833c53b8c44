#pragma once

#include "Containers/String.h"
#include "LauncherChannelConfig.h"

// What follows from a channel record: the production test, per-channel save slots and the URLs under
// the patch base URL. ULauncherChannelLibrary applies these to the process's record.
namespace LauncherChannel
{
// True when the channel name is "Prod", ignoring ASCII case only.
bool IsProduction(const FLauncherChannelConfig& Config);

// The base name unchanged on production, else "<BaseSlotName>_<Name>".
FString GetSaveSlotName(const FLauncherChannelConfig& Config, const FString& BaseSlotName);

// The base URL followed directly by "Patches.json".
FString GetPatchesJsonUrl(const FLauncherChannelConfig& Config);

// The base URL followed directly by "ping.txt".
FString GetPingUrl(const FLauncherChannelConfig& Config);
} // namespace LauncherChannel
