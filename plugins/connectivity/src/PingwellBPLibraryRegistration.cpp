#include "PingwellBPLibrary.h"
#include "UObject/ReflectionBuilder.h"

// The completion handler is native only: blueprint graphs never call it.
IMPLEMENT_UCLASS(UPingwellBPLibrary, "/Script/Pingwell", CLASS_Native | CLASS_MatchedSerializers)
{
    REFLECT_FUNCTION(CheckInternetConnection, FUNC_BlueprintCallable, TEXT("URL"), TEXT("Callback"));
}
