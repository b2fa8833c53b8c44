#include "CypherelBPLibrary.h"
#include "UObject/ReflectionBuilder.h"

// Operations are registered in alphabetical order, which is also the order of the native-function table.
// The expiry handler is native only: blueprint graphs never call it.
IMPLEMENT_UCLASS(UCypherelBPLibrary, "/Script/Cypherel",
                 CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers)
{
    REFLECT_FUNCTION(DecryptLink, FUNC_BlueprintCallable, TEXT("EncryptedLink"), TEXT("Key"));
    REFLECT_FUNCTION(EncryptLink, FUNC_BlueprintCallable, TEXT("Link"), TEXT("Key"));
    REFLECT_FUNCTION(GenerateAccessKeys, FUNC_BlueprintCallable, TEXT("NumberOfKeys"));
    REFLECT_FUNCTION(GenerateTimedKeys, FUNC_BlueprintCallable, TEXT("NumberOfKeys"), TEXT("ExpirationTime"),
                     TEXT("GeneratedKeys"), TEXT("OnKeysExpiredCallback"));
    REFLECT_FUNCTION(IsFileInUse, FUNC_BlueprintCallable, TEXT("FilePath"));
}
