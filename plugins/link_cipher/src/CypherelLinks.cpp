/*
 * Both directions reduce the key text to one byte in the same way, so the keys "1" and "257" are
 * interchangeable.
 */
#include "CypherelBPLibrary.h"
#include "LinkScrambling.h"

FString UCypherelBPLibrary::DecryptLink(const FString& EncryptedLink, const FString& Key)
{
    return LinkScrambling::Unscramble(EncryptedLink, LinkScrambling::KeyByte(Key));
}

FString UCypherelBPLibrary::EncryptLink(const FString& Link, const FString& Key)
{
    return LinkScrambling::Scramble(Link, LinkScrambling::KeyByte(Key));
}
