/*
 * Writes files with chosen bytes and checks the string that UCairnboxBPLibrary::ReadFileContent
 * makes of them, directly and through reflection. The cases cover decoding, paths that yield no
 * text, and relative paths. Failure has no signal of its own: an empty file and a missing one both
 * give the empty string.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"

#include <unistd.h>

#include <functional>

using namespace std::string_literals;

namespace
{
using FRead = std::function<FString(const FString&)>;

struct FRoute
{
    const char* Name;
    FRead Read;
};

const FRoute Routes[] = {
    {"direct", &UCairnboxBPLibrary::ReadFileContent},
    {"reflected", CallReflected<&UCairnboxBPLibrary::ReadFileContent>},
};

class ReadFileContentTest : public testing::Test
{
protected:
    FTempFolder Temp;
};
} // namespace

TEST_F(ReadFileContentTest, DecodesByTheByteOrderMarkElseAsUtf8)
{
    const struct
    {
        const char* What;
        std::string Bytes;
        FString Expected;
    } Cases[] = {
        {"UTF-8 mark skipped",
         "\xEF\xBB\xBF"
         "a",
         Text("a")},
        {"UTF-16LE", "\xFF\xFE\x41\x00"s, Text("A")},
        {"UTF-16BE", "\xFE\xFF\x00\x41"s, Text("A")},
        {"odd length after FF FE is UTF-8", "\xFF\xFE\x41", Text("??A")},
        {"only a mark", "\xFF\xFE", FString()},
        {"line ends kept", "x\r\ny", Text("x\r\ny")},
        {"nothing trimmed", " \t\n", Text(" \t\n")},
        {"above U+FFFF as a pair", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"UTF-16 pair passes", "\xFF\xFE\x3D\xD8\x00\xDE"s, Units({0xD83D, 0xDE00})},
        {"one ? per malformed sequence",
         "a\x80"
         "b\xC3"
         "c\xC0\xAF"
         "d\xED\xA0\x80"
         "e\xF4\x90\x80\x80"
         "f",
         Text("a?b?c?d?e?f")},
        {"NUL kept", "a\0b"s, Units({u'a', 0, u'b'})},
    };
    int32 Index = 0;
    for (const auto& Case : Cases)
    {
        const std::string Path = Utf8(Temp.Write("case" + std::to_string(Index++), Case.Bytes, 0644));
        for (const FRoute& Route : Routes)
        {
            SCOPED_TRACE(std::string(Route.Name) + ": " + Case.What);
            EXPECT_EQ(Route.Read(Text(Path)), Case.Expected);
        }
    }
}

TEST_F(ReadFileContentTest, GivesTheEmptyStringForWhatIsNoReadableTextFile)
{
    const std::string Folder = Temp.MakeDir("folder");
    const std::string Empty = Utf8(Temp.Write("empty", "", 0644));
    // 2^31 bytes do not fit the engine string; the sparse file would be read whole if it were tried.
    const std::string Huge = Utf8(Temp.Write("huge", "", 0644));
    // 2^31 = 2147483648, one more than the largest int32.
    ASSERT_EQ(::truncate(Huge.c_str(), off_t(1) << 31), 0);
    const std::string Paths[] = {Temp.Root() + "/missing", Folder, Folder + "/", Empty, "", Huge};
    for (const FRoute& Route : Routes)
    {
        for (const std::string& Path : Paths)
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Path + "'");
            EXPECT_EQ(Route.Read(Text(Path)), FString());
        }
    }
}

TEST_F(ReadFileContentTest, ARelativePathResolvesAgainstTheCurrentDirectory)
{
    // Mode 0444 suffices, as the file is only read.
    Temp.Write("notes.txt", "hello", 0444);
    const FScopedCurrentDirectory InTemp(Temp.Root());
    EXPECT_EQ(UCairnboxBPLibrary::ReadFileContent(Text("notes.txt")), Text("hello"));
    EXPECT_EQ(UCairnboxBPLibrary::ReadFileContent(Text("./notes.txt")), Text("hello"));
}
