#include "Serialization/JsonWriter.h"

#include <array>
#include <iterator>

namespace
{
bool IsSurrogate(TCHAR Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDFFF;
}

bool IsHighSurrogate(TCHAR Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}

bool IsLowSurrogate(TCHAR Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

// The letter after the backslash of each two-character escape, by code unit; 0 where there is none.
constexpr std::array<char16_t, 0x5D> ShortEscapes = []
{
    std::array<char16_t, 0x5D> Letters{};
    Letters[u'"'] = u'"';
    Letters[u'\\'] = u'\\';
    Letters[u'\b'] = u'b';
    Letters[u'\t'] = u't';
    Letters[u'\n'] = u'n';
    Letters[u'\f'] = u'f';
    Letters[u'\r'] = u'r';
    return Letters;
}();

void AppendUnicodeEscape(FString& Out, TCHAR Unit)
{
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    const TCHAR Escape[] = {
        u'\\',          u'u', Hex[(Unit >> 12) & 0xF], Hex[(Unit >> 8) & 0xF], Hex[(Unit >> 4) & 0xF],
        Hex[Unit & 0xF]};
    Out.AppendChars(Escape, 6);
}
} // namespace

void JsonWriterPrivate::AppendEscapedStringContent(FString& Out, std::u16string_view Text,
                                                   ELoneSurrogates LoneSurrogates)
{
    const bool EscapeLoneSurrogates = LoneSurrogates == ELoneSurrogates::Escape;
    // Runs of code units that need no escape are appended in one piece: names and values are mostly
    // plain text.
    size_t RunStart = 0;
    const auto FlushRun = [&](size_t End)
    {
        Out.AppendChars(Text.data() + RunStart, static_cast<int32>(End - RunStart));
        RunStart = End + 1;
    };
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const TCHAR Unit = Text[Index];
        if (Unit >= 0x20 && Unit != u'"' && Unit != u'\\' && !(EscapeLoneSurrogates && IsSurrogate(Unit)))
        {
            continue;
        }
        if (IsHighSurrogate(Unit) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1]))
        {
            // A whole pair stays in the run.
            ++Index;
            continue;
        }
        FlushRun(Index);
        if (const char16_t Letter = Unit < std::size(ShortEscapes) ? ShortEscapes[Unit] : u'\0')
        {
            const TCHAR Escape[] = {u'\\', Letter};
            Out.AppendChars(Escape, 2);
        }
        else
        {
            // Other control units and, when asked, lone surrogates.
            AppendUnicodeEscape(Out, Unit);
        }
    }
    if (RunStart < Text.size())
    {
        FlushRun(Text.size());
    }
}
