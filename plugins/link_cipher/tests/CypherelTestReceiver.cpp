/*
 * Registers a receiver whose reflected handler adds each reported key list to the test's log, and
 * hands out callbacks bound to that handler by name.
 */
#include "CypherelTestReceiver.h"

#include "UObject/ReflectionBuilder.h"

IMPLEMENT_UCLASS(UKeysReceiver, "/Script/CypherelTest", CLASS_Native)
{
    REFLECT_FUNCTION(OnKeysExpired, FUNC_None, TEXT("ExpiredKeys"));
}

void UKeysReceiver::OnKeysExpired(const TArray<FString>& ExpiredKeys)
{
    if (Log != nullptr)
    {
        Log->Reports.push_back(ExpiredKeys);
    }
}

FOnKeysExpired UKeysReceiver::MakeCallback()
{
    FOnKeysExpired Callback;
    Callback.BindUFunction(this, FString(TEXT("OnKeysExpired")));
    return Callback;
}
