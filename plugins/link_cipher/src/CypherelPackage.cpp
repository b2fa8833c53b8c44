#include "CypherelDelegates.h"
#include "UObject/ReflectionBuilder.h"

// The expiry signature is the package's own (declared at file scope, not in the class), and is built
// with the package, before the class whose function takes the callback.
IMPLEMENT_UPACKAGE(Cypherel, "/Script/Cypherel")
{
    Builder.DelegateSignature<FOnKeysExpired>();
}
