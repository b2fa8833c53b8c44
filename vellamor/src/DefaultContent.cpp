#include "DefaultContent.h"

#include "LauncherChannelLibrary.h"
#include "UObject/ReflectedCall.h"
#include "Json/JsonWriter.h"

TArray<FString> VellamorDefaultContent()
{
    TArray<FString> Calls = {
        FString(TEXT("LauncherChannelLibrary.GetChannelName")),
        FString(TEXT("LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName=SaveGame")),
        FString(TEXT("LauncherChannelLibrary.GetGameArguments")),
        FString(TEXT("LauncherChannelLibrary.GetPatchBaseUrl")),
        FString(TEXT("LauncherChannelLibrary.GetPatchesJsonUrl")),
        FString(TEXT("LauncherChannelLibrary.GetPingUrl")),
        FString(TEXT("LauncherChannelLibrary.IsProduction")),
    };
    // Asked as content asks, through reflection, once the engine has started: the channel record is
    // made on its first use.
    Calls.Add(TEXT("PingwellBPLibrary.CheckInternetConnection URL=") +
              QuoteJsonString(CallReflected<&ULauncherChannelLibrary::GetPingUrl>()));
    return Calls;
}
