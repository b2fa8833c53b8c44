#include "CypherelBPLibrary.h"
#include "Engine/World.h"
#include "Misc/Guid.h"

TArray<FString> UCypherelBPLibrary::GenerateAccessKeys(int32 NumberOfKeys)
{
    TArray<FString> Keys;
    if (NumberOfKeys < 1)
    {
        return Keys;
    }
    for (int32 Index = 0; Index < NumberOfKeys; ++Index)
    {
        // "XXXXXXXX-XXXX-XX": all of A, the high half of B and the high byte of its low half.
        Keys.Add(FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphens).Left(16));
    }
    return Keys;
}

void UCypherelBPLibrary::GenerateTimedKeys(int32 NumberOfKeys, float ExpirationTime,
                                           TArray<FString>& GeneratedKeys,
                                           FOnKeysExpired OnKeysExpiredCallback)
{
    GeneratedKeys.Empty();
    for (int32 Index = 0; Index < NumberOfKeys; ++Index)
    {
        GeneratedKeys.Add(
            FString::Printf(TEXT("KEY-%d-%s"), Index, FGuid::NewGuid().ToString(EGuidFormats::Digits)));
    }
    // The timer carries its own copy of the list, so later changes to the caller's list are not seen.
    const FTimerDelegate Expiry = FTimerDelegate::CreateStatic(&UCypherelBPLibrary::HandleTimedKeysExpired,
                                                               GeneratedKeys, OnKeysExpiredCallback);
    if (GWorld == nullptr)
    {
        return;
    }
    // The handle is not kept: nothing clears, queries or hastens the timer. A time that is not above 0
    // (NaN included) sets no timer at all.
    FTimerHandle Handle;
    GWorld->GetTimerManager().SetTimer(Handle, Expiry, ExpirationTime, false, -1.f);
}

void UCypherelBPLibrary::HandleTimedKeysExpired(TArray<FString> ExpiredKeys, FOnKeysExpired Callback)
{
    // The callback holds its object weakly: an object that is gone, or has no such function, is not
    // called.
    Callback.ExecuteIfBound(ExpiredKeys);
}
