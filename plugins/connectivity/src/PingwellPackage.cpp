#include "PingwellDelegates.h"
#include "UObject/ReflectionBuilder.h"

// The callback's signature is the package's own (it is declared at file scope, not in the class), and is
// built with the package, before the class whose function takes the callback.
IMPLEMENT_UPACKAGE(Pingwell, "/Script/Pingwell")
{
    Builder.DelegateSignature<FInternetConnectionCallback>();
}
