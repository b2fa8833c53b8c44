// Must not compile: the registration names one parameter of a function that has two.
#include "UObject/ReflectionBuilder.h"

class UCompileFailLibrary : public UObject
{
    DECLARE_UCLASS(UCompileFailLibrary, UObject)
public:
    static bool Copy(const FString& Source, const FString& Dest) { return Source == Dest; }
};

IMPLEMENT_UCLASS(UCompileFailLibrary, "/Script/CompileFail", CLASS_Native)
{
    REFLECT_FUNCTION(Copy, FUNC_BlueprintCallable, TEXT("Source"));
}
