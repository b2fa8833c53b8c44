#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

// The scrambled-link format: Base64 (standard alphabet, padded, no line breaks) of a link's UTF-8
// bytes, each combined by exclusive or with one key byte. No header, length, check value or version.
namespace LinkScrambling
{
// The low 8 bits of the number the key text starts with, read as the C runtime's _wtoi reads it
// (leading white space, one sign, digits, saturation at the 32-bit range). 0 leaves bytes unchanged.
uint8 KeyByte(const FString& Key);

// The scrambled text of Link; empty for the empty link.
FString Scramble(const FString& Link, uint8 Key);

// The link under Text: the unscrambled bytes up to the first zero byte, read as UTF-8 ("?" for each
// ill-formed sequence), trailing white space removed. Empty when Text is not Base64 by FBase64's rules.
// Any text is safe to hand in.
FString Unscramble(const FString& Text, uint8 Key);
} // namespace LinkScrambling
