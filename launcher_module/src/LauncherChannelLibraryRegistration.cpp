/*
 * Registers the library class in the package /Script/Vellamor with seven Blueprint-callable pure
 * functions, so that they can be found and called by name; the registration test expects these
 * names, flags and this order.
 */
#include "LauncherChannelLibrary.h"
#include "UObject/ReflectionBuilder.h"

IMPLEMENT_UCLASS(ULauncherChannelLibrary, "/Script/Vellamor",
                 CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
    const EFunctionFlags Pure = FUNC_BlueprintCallable | FUNC_BlueprintPure;
    REFLECT_FUNCTION(GetChannelName, Pure);
    REFLECT_FUNCTION(GetChannelSaveSlotName, Pure, TEXT("BaseSlotName"));
    REFLECT_FUNCTION(GetGameArguments, Pure);
    REFLECT_FUNCTION(GetPatchBaseUrl, Pure);
    REFLECT_FUNCTION(GetPatchesJsonUrl, Pure);
    REFLECT_FUNCTION(GetPingUrl, Pure);
    REFLECT_FUNCTION(IsProduction, Pure);
}
