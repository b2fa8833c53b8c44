#pragma once

#include "Containers/String.h"
#include "Kismet/BlueprintFunctionLibrary.h"

// The channel operations offered to the launcher's content. All are pure and static and read the
// process's one channel record (GetLauncherChannelConfig), building it on first use.
class ULauncherChannelLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(ULauncherChannelLibrary, UBlueprintFunctionLibrary)
public:
    static FString GetChannelName();
    // BaseSlotName on production, else "<BaseSlotName>_<channel name>".
    static FString GetChannelSaveSlotName(const FString& BaseSlotName);
    static FString GetGameArguments();
    // Always ends in "/".
    static FString GetPatchBaseUrl();
    static FString GetPatchesJsonUrl();
    static FString GetPingUrl();
    // True when the channel name is "Prod", ignoring ASCII case only.
    static bool IsProduction();
};
