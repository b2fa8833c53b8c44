/*
 * Pins down the JSON files that CreateJsonFile writes, from the exact bytes to the cases it must
 * refuse. Most tests send a map through the entries of Routes, so the direct call and the
 * reflected call have to give the same result. The output is then checked twice: as raw bytes or
 * text, and as members parsed again by ReadMembersBack. Expected members come from iterating the
 * same map, so the comparisons cover order as well as content.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"
#include "Json/JsonReader.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace std::string_literals;

namespace
{
using FStringMap = TMap<FString, FString>;
using FCreate = std::function<bool(const FString&, const FStringMap&)>;

// Name goes into SCOPED_TRACE, so a failure tells which way of calling broke. FCreate is a
// std::function, which lets both ways sit in one table.
struct FRoute
{
    const char* Name;
    FCreate Create;
};

const FRoute Routes[] = {
    {"direct", &UCairnboxBPLibrary::CreateJsonFile},
    {"reflected", CallReflected<&UCairnboxBPLibrary::CreateJsonFile>},
};

// Pairs are added one by one in the order listed, and the byte tests rely on the map iterating in
// that order. A repeated key would not give a second member.
FStringMap MapOf(std::initializer_list<std::pair<FString, FString>> Entries)
{
    FStringMap Map;
    for (const auto& [Key, Value] : Entries)
    {
        Map.Add(Key, Value);
    }
    return Map;
}

// The project's strict JSON reader over what ReadFileContent gives back: the members, in file order.
std::vector<std::pair<FString, FString>> ReadMembersBack(const std::string& Path)
{
    FJsonValue Parsed;
    FString Error;
    const FString Content = UCairnboxBPLibrary::ReadFileContent(Text(Path));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
    // this one returns the members.
    EXPECT_TRUE(ParseJson(Content, Parsed, Error)) << Utf8(Error);
    std::vector<std::pair<FString, FString>> Members;
    for (const FJsonMember& Member : Parsed.AsObject())
    {
        EXPECT_EQ(Member.Value.GetKind(), EJson::String);
        Members.emplace_back(Member.Key, Member.Value.AsString());
    }
    return Members;
}

class CreateJsonFileTest : public testing::Test
{
protected:
    FTempFolder Temp;
};
} // namespace

TEST_F(CreateJsonFileTest, WritesExactlyTheseBytes)
{
    // Expected is spelled out byte by byte: an empty map is the four bytes { CR LF }, with no tab.
    // The last case needs its s suffix, since it holds NUL bytes: 2 bytes of byte order mark and
    // 15 two-byte units make 32, while a plain literal would end after the first brace.
    const struct
    {
        const char* What;
        FStringMap Data;
        std::string Expected;
    } Cases[] = {
        {"an empty map", {}, "\x7B\x0D\x0A\x7D"},
        {"one pair", MapOf({{u"a", u"b"}}), "{\r\n\t\"a\": \"b\"\r\n}"},
        {"two pairs in the map's order", MapOf({{u"a", u"1"}, {u"b", u"2"}}),
         "{\r\n\t\"a\": \"1\",\r\n\t\"b\": \"2\"\r\n}"},
        {"not sorted", MapOf({{u"z", u""}, {u"", u"y"}}), "{\r\n\t\"z\": \"\",\r\n\t\"\": \"y\"\r\n}"},
        {"a number stays a string", MapOf({{u"n", u"42"}}), "{\r\n\t\"n\": \"42\"\r\n}"},
        {"quote, backslash and line feed escaped, one byte each", MapOf({{u"k", u"\"\\\n"}}),
         "{\r\n\t\"k\": \"\\\"\\\\\\n\"\r\n}"},
        {"U+0001 in a key", MapOf({{Units({0x01}), u"v"}}), "{\r\n\t\"\\u0001\": \"v\"\r\n}"},
        {"U+007F and / unchanged", MapOf({{u"k", Units({0x7F, u'/'})}}), "{\r\n\t\"k\": \"\x7F/\"\r\n}"},
        {"U+00E9 makes the whole file UTF-16LE", MapOf({{u"a", u"\u00e9"}}),
         "\xFF\xFE{\0\r\0\n\0\t\0\"\0a\0\"\0:\0 \0\"\0\xE9\0\"\0\r\0\n\0}\0"s},
    };
    int32 Index = 0;
    for (const auto& Case : Cases)
    {
        for (const FRoute& Route : Routes)
        {
            SCOPED_TRACE(std::string(Route.Name) + ": " + Case.What);
            // Index runs on across both loops, so nine cases by two routes write case0.json to
            // case17.json and no call overwrites an earlier result.
            const std::string Path = Temp.Root() + "/case" + std::to_string(Index++) + ".json";
            ASSERT_TRUE(Route.Create(Text(Path), Case.Data));
            EXPECT_EQ(ReadBytes(Path), Case.Expected);
            // A real JSON reader finds every member with its exact name and value.
            std::vector<std::pair<FString, FString>> Expected;
            for (const TPair<FString, FString>& Pair : Case.Data)
            {
                Expected.emplace_back(Pair.Key, Pair.Value);
            }
            EXPECT_EQ(ReadMembersBack(Path), Expected);
        }
    }
}

TEST_F(CreateJsonFileTest, ReadFileContentGivesBackTheTextInBothEncodings)
{
    const FStringMap Cases[] = {
        MapOf({{u"Patch", u"1.2.3"}, {u"Url", u"http://example.com/a b"}}),
        MapOf({{u"Name", u"caf\u00e9"}, {u"Smile", Units({0xD83D, 0xDE00})}, {u"Tab", u"\t"}}),
    };
    for (const FStringMap& Data : Cases)
    {
        // Both maps go to this one path, so the second write also replaces a file in the other
        // encoding.
        const std::string Path = Temp.Root() + "/round trip.json";
        ASSERT_TRUE(UCairnboxBPLibrary::CreateJsonFile(Text(Path), Data));
        FString Expected(u"{");
        // The first member follows the brace with only a line break and a tab; from the second on,
        // a comma comes first. Two pairs thus give one comma and none trails.
        const char16_t* Separator = u"\r\n\t";
        for (const TPair<FString, FString>& Pair : Data)
        {
            // Only a value that is exactly one tab is escaped here. New data with quotes,
            // backslashes or other control characters would need its escapes added to this
            // expression.
            Expected += FString(Separator) + u"\"" + Pair.Key + u"\": \"" +
                        (Pair.Value == u"\t" ? FString(u"\\t") : Pair.Value) + u"\"";
            Separator = u",\r\n\t";
        }
        Expected += u"\r\n}";
        EXPECT_EQ(UCairnboxBPLibrary::ReadFileContent(Text(Path)), Expected);
        std::vector<std::pair<FString, FString>> Members;
        for (const TPair<FString, FString>& Pair : Data)
        {
            Members.emplace_back(Pair.Key, Pair.Value);
        }
        EXPECT_EQ(ReadMembersBack(Path), Members);
    }
}

TEST_F(CreateJsonFileTest, OverwritesWholeAndMakesMissingFolders)
{
    // The old file has 10003 bytes and the new text 15, so any tail left by writing without
    // truncating would show.
    const std::string Existing = Utf8(Temp.Write("existing.json", std::string(10000, ' ') + "old", 0644));
    const std::string Deep = Temp.Root() + "/new/folders/data.json";
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        ASSERT_TRUE(Route.Create(Text(Existing), MapOf({{u"a", u"b"}})));
        EXPECT_EQ(ReadBytes(Existing), "{\r\n\t\"a\": \"b\"\r\n}");
        EXPECT_EQ(ReadMembersBack(Existing).size(), 1u);
        // Only the first route meets missing folders; the second finds data.json in place and
        // replaces it.
        ASSERT_TRUE(Route.Create(Text(Deep), {}));
        EXPECT_EQ(ReadBytes(Deep), "{\r\n}");
        EXPECT_TRUE(ReadMembersBack(Deep).empty());
    }
}

// The lengths 6 and 11 in WithNul count the leading NUL. Without them each literal would end at
// that NUL and add nothing to the path, so the cut would go untested.
TEST_F(CreateJsonFileTest, GivesFalseAndChangesNothingForAFolderTheEmptyPathAReadOnlyFileAndANul)
{
    const std::string Folder = Temp.MakeDir("folder");
    const std::string ReadOnly = Utf8(Temp.Write("read-only.json", "keep", 0444));
    const std::string Save = Utf8(Temp.Write("save.dat", "old save"));
    // Cut at the NUL, these would name the save file and a new folder "sub".
    const FString WithNul[] = {Text(Save) + FString(std::u16string(u"\0.json", 6)),
                               Text(Temp.Root() + "/sub") + FString(std::u16string(u"\0/data.json", 11))};
    for (const FRoute& Route : Routes)
    {
        for (const FString& Path : {Text(Folder), FString(), Text(ReadOnly), WithNul[0], WithNul[1]})
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Utf8(Path) + "'");
            EXPECT_FALSE(Route.Create(Path, MapOf({{u"a", u"b"}})));
        }
    }
    EXPECT_EQ(ReadBytes(ReadOnly), "keep");
    EXPECT_EQ(ReadBytes(Save), "old save");
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Temp.Root()))
    {
        Names.push_back(Entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so they are sorted before comparing.
    // The exact list also rules out a "sub" folder or a stray temporary file.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"folder", "read-only.json", "save.dat"}));
}
