#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

#include <cstddef>
#include <string>

// Whole-file text loading that never holds a large file twice (as bytes and as text): UTF-8 is decoded
// as it is read, a piece at a time, and UTF-16 is read straight into the text. The text is exactly what one
// decoding of the whole file gives: the pieces are cut only where a decoding of the whole would start a new
// sequence.
namespace StreamedTextLoad
{
// Decodes the front of Bytes with the engine's UTF-8 conversion and appends it to Out; returns how
// many bytes it took. Unless bFinal, the bytes from the last one among the final four that is no
// continuation byte are left for the next piece, since more bytes may complete their sequence; when
// all four are continuation bytes no sequence of them can grow, and everything is taken.
size_t DecodeUtf8Piece(const uint8* Bytes, size_t Count, bool bFinal, std::u16string& Out);

// Loads the file as FFileHelper::LoadFileToString does (same refusals, same decoding). False, with
// Result empty, when the file cannot be opened or read or holds MaxBytes bytes or more.
bool LoadFileToString(FString& Result, const TCHAR* Filename, int64 MaxBytes);
} // namespace StreamedTextLoad
