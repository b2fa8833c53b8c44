#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

#include <string_view>

// The command line's text, read exactly: argument bytes and the lines of --content files become
// engine strings the way FPaths::FromNativePath reads names, so that a path given there names exactly
// the file whose bytes were given. Valid UTF-8 is decoded; every other byte becomes its lone
// U+DC80-U+DCFF stand-in, which FPaths::ToNativePath turns back into the same byte.
namespace CommandLineText
{
FString Decode(std::string_view Bytes);

// The lines of a content file (ending at CR, LF or CR LF). UTF-16 with a byte-order mark is read as
// FFileHelper reads it; anything else is UTF-8, a leading byte-order mark dropped, decoded as Decode
// does. False when the file cannot be read.
bool LoadLines(const FString& Filename, TArray<FString>& OutLines);
} // namespace CommandLineText
