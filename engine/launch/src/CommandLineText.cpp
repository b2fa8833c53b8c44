#include "Launch/CommandLineText.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <string>

namespace
{
bool IsUtf16WithMark(const uint8* Bytes, int32 Count)
{
    return Count >= 2 && Count % 2 == 0 &&
           ((Bytes[0] == 0xFF && Bytes[1] == 0xFE) || (Bytes[0] == 0xFE && Bytes[1] == 0xFF));
}
} // namespace

FString CommandLineText::Decode(std::string_view Bytes)
{
    return FPaths::FromNativePath(std::string(Bytes));
}

bool CommandLineText::LoadLines(const FString& Filename, TArray<FString>& OutLines)
{
    OutLines.Empty();
    TArray<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, *Filename))
    {
        return false;
    }
    const uint8* Data = Bytes.GetData();
    const int32 Count = Bytes.Num();
    if (IsUtf16WithMark(Data, Count))
    {
        FFileHelper::DecodeLines(Data, Count, OutLines);
        return true;
    }
    // CR and LF never occur inside a multi-byte UTF-8 sequence, so the bytes split into lines before
    // they are decoded, and a line's stand-ins are exactly its own bytes.
    const std::string_view Text(reinterpret_cast<const char*>(Data), static_cast<size_t>(Count));
    size_t Start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    size_t Pos = Start;
    while (Pos < Text.size())
    {
        const char Char = Text[Pos];
        if (Char != '\r' && Char != '\n')
        {
            ++Pos;
            continue;
        }
        OutLines.Add(Decode(Text.substr(Start, Pos - Start)));
        Pos += (Char == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ? 2 : 1;
        Start = Pos;
    }
    if (Start < Text.size())
    {
        OutLines.Add(Decode(Text.substr(Start)));
    }
    return true;
}
