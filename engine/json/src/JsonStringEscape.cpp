#include "Serialization/JsonWriter.h"

void JsonWriterPrivate::AppendEscapedStringContent(FString& Out, std::u16string_view Text)
{
    static constexpr char16_t Hex[] = u"0123456789abcdef";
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
        if (Unit >= 0x20 && Unit != u'"' && Unit != u'\\')
        {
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
        {
            const TCHAR Escape[] = {u'\\', u'u', u'0', u'0', Hex[(Unit >> 4) & 0xF], Hex[Unit & 0xF]};
            Out.AppendChars(Escape, 6);
            break;
        }
        }
    }
    if (RunStart < Text.size())
    {
        FlushRun(Text.size());
    }
}
