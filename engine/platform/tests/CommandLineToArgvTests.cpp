#include "Containers/StringConv.h"
#include "Windows/CommandLineToArgv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FSplitCase
{
    std::u16string Text;
    std::vector<std::u16string> Words;
};

std::vector<std::string> ToUtf8(const std::vector<std::u16string>& Words)
{
    std::vector<std::string> Out;
    for (const std::u16string& Word : Words)
    {
        Out.push_back(StringConv::ToUtf8(Word));
    }
    return Out;
}

// The rules of the current Microsoft C runtime, with the examples Microsoft documents for them.
const FSplitCase SplitCases[] = {
    {u"", {}},
    {u" \t  ", {}},
    {u"a b\t\tc  ", {u"a", u"b", u"c"}},
    {uR"("a b" c)", {u"a b", u"c"}},
    {uR"("a b c" d e)", {u"a b c", u"d", u"e"}},
    {uR"("ab\"c" "\\" d)", {uR"(ab"c)", uR"(\)", u"d"}},
    {uR"(a\\\b d"e f"g h)", {uR"(a\\\b)", u"de fg", u"h"}},
    {uR"(a\\\"b c d)", {uR"(a\"b)", u"c", u"d"}},
    {uR"(a\\\\"b c" d e)", {uR"(a\\b c)", u"d", u"e"}},
    // Two quotes inside quotes: one literal quote, and the quoted part goes on (modern runtime).
    {uR"(a"b"" c d)", {uR"(ab" c d)"}},
    {uR"("""")", {uR"(")"}},
    {uR"("")", {u""}},
    {uR"(x "" y)", {u"x", u"", u"y"}},
    {uR"("a"b)", {u"ab"}},
    // Trailing backslashes stay as they are unless a quote follows.
    {uR"(a\)", {uR"(a\)"}},
    {uR"(C:\dir\ b)", {uR"(C:\dir\)", u"b"}},
    {uR"("C:\dir\\")", {uR"(C:\dir\)"}},
    {uR"("a\")", {uR"(a")"}},
    {uR"("unclosed text)", {u"unclosed text"}},
    {u"line\nbreak\rstays", {u"line\nbreak\rstays"}},
    {u"Gr\u00fc\u00dfe \"\u65e5\u672c \u8a9e\"", {u"Gr\u00fc\u00dfe", u"\u65e5\u672c \u8a9e"}},
};
} // namespace

TEST(SplitWindowsCommandLine, FollowsTheMicrosoftRuntimeRules)
{
    for (const FSplitCase& Case : SplitCases)
    {
        SCOPED_TRACE(StringConv::ToUtf8(Case.Text));
        std::vector<std::u16string> Got;
        for (const FString& Word : SplitWindowsCommandLine(FString(Case.Text)))
        {
            Got.push_back(Word.Str());
        }
        EXPECT_EQ(ToUtf8(Got), ToUtf8(Case.Words));
    }
}
