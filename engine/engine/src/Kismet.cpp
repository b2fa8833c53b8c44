/*
 * Registers the two blueprint base classes; of these, the async action alone exposes a function,
 * Activate, to graphs.
 */
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UObject/ReflectionBuilder.h"

IMPLEMENT_UCLASS(UBlueprintFunctionLibrary, "/Script/Engine",
                 CLASS_Abstract | CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
}

IMPLEMENT_UCLASS(UBlueprintAsyncActionBase, "/Script/Engine",
                 CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
    REFLECT_FUNCTION(Activate, FUNC_BlueprintCallable);
}

UBlueprintAsyncActionBase::UBlueprintAsyncActionBase()
{
    // The default object is not a running action, so it goes without the flag.
    if (!HasAnyFlags(RF_ClassDefaultObject))
    {
        SetFlags(RF_StrongRefOnFrame);
    }
}
