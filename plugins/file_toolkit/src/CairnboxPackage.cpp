/*
 * Builds the "/Script/Cairnbox" package with the signatures of its delegate types.
 */
#include "CairnboxDelegates.h"
#include "UObject/ReflectionBuilder.h"

IMPLEMENT_UPACKAGE(Cairnbox, "/Script/Cairnbox")
{
    Builder.DelegateSignature<FOnRunFileComplete>();
    Builder.DelegateSignature<FRunFileCompletedDelegate>();
}
