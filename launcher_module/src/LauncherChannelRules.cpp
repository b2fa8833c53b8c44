#include "LauncherChannelRules.h"

namespace LauncherChannel
{
bool IsProduction(const FLauncherChannelConfig& Config)
{
    return Config.Name.Equals(FString(TEXT("Prod")), ESearchCase::IgnoreCase);
}

FString GetSaveSlotName(const FLauncherChannelConfig& Config, const FString& BaseSlotName)
{
    // Production keeps the plain slot names so existing saves stay where players left them.
    if (IsProduction(Config))
    {
        return BaseSlotName;
    }
    return FString::Printf(TEXT("%s_%s"), BaseSlotName, Config.Name);
}

FString GetPatchesJsonUrl(const FLauncherChannelConfig& Config)
{
    return Config.PatchBaseUrl + TEXT("Patches.json");
}

FString GetPingUrl(const FLauncherChannelConfig& Config)
{
    return Config.PatchBaseUrl + TEXT("ping.txt");
}
} // namespace LauncherChannel
