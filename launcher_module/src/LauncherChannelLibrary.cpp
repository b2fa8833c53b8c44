/*
 * Forwards each static call to the one shared channel record, returning fields directly or passing
 * the record to the LauncherChannel rules; the first call may read Channel.ini.
 */
#include "LauncherChannelLibrary.h"

#include "LauncherChannelConfig.h"
#include "LauncherChannelRules.h"

FString ULauncherChannelLibrary::GetChannelName()
{
    return GetLauncherChannelConfig().Name;
}

FString ULauncherChannelLibrary::GetChannelSaveSlotName(const FString& BaseSlotName)
{
    const FLauncherChannelConfig& Config = GetLauncherChannelConfig();
    // With channel "Beta", "Save" becomes "Save_Beta"; with "prod" it stays "Save".
    return LauncherChannel::GetSaveSlotName(Config, BaseSlotName);
}

FString ULauncherChannelLibrary::GetGameArguments()
{
    return GetLauncherChannelConfig().GameArguments;
}

FString ULauncherChannelLibrary::GetPatchBaseUrl()
{
    return GetLauncherChannelConfig().PatchBaseUrl;
}

FString ULauncherChannelLibrary::GetPatchesJsonUrl()
{
    // Needs no separator, because the record's constructor guarantees the trailing slash.
    return LauncherChannel::GetPatchesJsonUrl(GetLauncherChannelConfig());
}

FString ULauncherChannelLibrary::GetPingUrl()
{
    return LauncherChannel::GetPingUrl(GetLauncherChannelConfig());
}

bool ULauncherChannelLibrary::IsProduction()
{
    return LauncherChannel::IsProduction(GetLauncherChannelConfig());
}
