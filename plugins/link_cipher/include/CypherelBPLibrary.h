#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CypherelDelegates.h"
#include "Kismet/BlueprintFunctionLibrary.h"

// Link scrambling, key generation and the file-in-use test offered to the launcher's content. All are
// static; only the engine's default object of this class ever exists, and the library keeps no state.
class UCypherelBPLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(UCypherelBPLibrary, UBlueprintFunctionLibrary)
public:
    // The link under a text that EncryptLink made with a key of the same key byte: the unscrambled
    // bytes up to the first zero byte, read as UTF-8, without trailing white space. The empty string
    // when EncryptedLink is not Base64. A wrong key is not detected.
    static FString DecryptLink(const FString& EncryptedLink, const FString& Key);

    // Base64 of the link's UTF-8 bytes, each combined by exclusive or with the key byte: the low 8 bits
    // of the number the key text starts with. This keeps a link from being read at a glance; it is not
    // encryption. Never fails.
    static FString EncryptLink(const FString& Link, const FString& Key);

    // NumberOfKeys new keys of 16 characters (8 hexadecimal digits, "-", 4, "-", 2), each from its own
    // random GUID; empty for fewer than 1.
    static TArray<FString> GenerateAccessKeys(int32 NumberOfKeys);

    // Replaces GeneratedKeys with NumberOfKeys keys "KEY-<index>-<32 hexadecimal digits>", indices from
    // 0. ExpirationTime seconds later, as the current world's timers count time, OnKeysExpiredCallback
    // is called once with a copy of that list on the game thread. No timer is set for a time that is
    // not above 0 or when there is no current world; a callback whose object is gone by then is not
    // called.
    static void GenerateTimedKeys(int32 NumberOfKeys, float ExpirationTime, TArray<FString>& GeneratedKeys,
                                  FOnKeysExpired OnKeysExpiredCallback);

    // True when FilePath names an existing file that is in use: read-only, or open through any other
    // descriptor, in this process or another. False for a missing path, the empty path and a folder.
    // Nothing about the file changes and nothing stays open.
    static bool IsFileInUse(const FString& FilePath);

private:
    // The expiry of one GenerateTimedKeys call, run by its one-shot timer with that call's payload.
    static void HandleTimedKeysExpired(TArray<FString> ExpiredKeys, FOnKeysExpired Callback);
};
