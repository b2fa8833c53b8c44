#include "Serialization/JsonWriter.h"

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
        switch (Unit)
        {
        case u'"':
            Out += u"\\\"";
            break;
        case u'\\':
            Out += u"\\\\";
            break;
        case u'\b':
            Out += u"\\b";
            break;
        case u'\t':
            Out += u"\\t";
            break;
        case u'\n':
            Out += u"\\n";
            break;
        case u'\f':
            Out += u"\\f";
            break;
        case u'\r':
            Out += u"\\r";
            break;
        default:
            // Control units and, when asked, lone surrogates.
            AppendUnicodeEscape(Out, Unit);
            break;
        }
    }
    if (RunStart < Text.size())
    {
        FlushRun(Text.size());
    }
}
