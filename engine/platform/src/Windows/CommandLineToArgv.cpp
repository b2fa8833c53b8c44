/*
 * Splits argument text in a single left-to-right pass, one word per turn of the outer loop. Inside
 * a word, each step counts a run of backslashes first, because their meaning depends on whether a
 * double quote follows.
 */
#include "Windows/CommandLineToArgv.h"

namespace
{
bool IsSeparator(TCHAR Char)
{
    return Char == u' ' || Char == u'\t';
}
} // namespace

TArray<FString> SplitWindowsCommandLine(const FString& Text)
{
    const std::u16string_view In = Text.View();
    const size_t End = In.size();
    TArray<FString> Words;
    size_t Pos = 0;
    for (;;)
    {
        while (Pos < End && IsSeparator(In[Pos]))
        {
            ++Pos;
        }
        if (Pos == End)
        {
            return Words;
        }

        FString Word;
        bool bInQuotes = false;
        while (Pos < End)
        {
            size_t Backslashes = 0;
            while (Pos < End && In[Pos] == u'\\')
            {
                ++Backslashes;
                ++Pos;
            }
            if (Pos < End && In[Pos] == u'"')
            {
                // Three backslashes and a quote give 3 / 2 = 1 backslash, and the odd one left
                // over makes the quote literal.
                for (size_t I = 0; I < Backslashes / 2; ++I)
                {
                    Word.AppendChar(u'\\');
                }
                if (Backslashes % 2 == 1)
                {
                    Word.AppendChar(u'"');
                    ++Pos;
                }
                else if (bInQuotes && Pos + 1 < End && In[Pos + 1] == u'"')
                {
                    // Quoting stays on here: "a""b" becomes the single word a"b.
                    Word.AppendChar(u'"');
                    Pos += 2;
                }
                else
                {
                    bInQuotes = !bInQuotes;
                    ++Pos;
                }
                continue;
            }
            for (size_t I = 0; I < Backslashes; ++I)
            {
                Word.AppendChar(u'\\');
            }
            // Pos stays on the separator, which the outer loop skips before the next word.
            if (Pos == End || (!bInQuotes && IsSeparator(In[Pos])))
            {
                break;
            }
            Word.AppendChar(In[Pos]);
            ++Pos;
        }
        // Added even when empty, so "" yields an empty argument.
        Words.Add(Word);
    }
}
