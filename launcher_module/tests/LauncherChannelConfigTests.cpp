/*
 * Checks the record that FLauncherChannelConfig builds from Channel.ini in an installation root:
 * defaults where the file or a value is absent, the file's values otherwise, and a base URL that
 * ends in a slash. RecordFromIni writes a text into a temporary root and builds the config there;
 * RecordOf copies its fields into an FRecord, which GoogleTest can compare and print. The last
 * test looks at the record shared by the whole process instead of one built for the test.
 */
#include "ChannelTestFiles.h"
#include "Containers/StringConv.h"
#include "LauncherChannelConfig.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace
{
// The build setting, as the build passes it to the library.
const FString BuiltInUrl = StringConv::FromUtf8(VELLAMOR_DEFAULT_PATCH_BASE_URL);

struct FRecord
{
    std::u16string Name;
    std::u16string PatchBaseUrl;
    std::u16string GameArguments;
    bool operator==(const FRecord&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as FRecord. A failed comparison then shows the three texts.
void PrintTo(const FRecord& Record, std::ostream* Os)
{
    *Os << ::testing::PrintToString(std::array{Record.Name, Record.PatchBaseUrl, Record.GameArguments});
}

FRecord RecordOf(const FLauncherChannelConfig& Config)
{
    return {Config.Name.Str(), Config.PatchBaseUrl.Str(), Config.GameArguments.Str()};
}

// Copies the text of BuiltInUrl during start-up, so it must stay below it: objects in one source
// file are initialised in the order of their definitions.
const FRecord Defaults{u"Prod", BuiltInUrl.Str(), u""};

FRecord RecordFromIni(std::string_view Text)
{
    FTempFolder Root;
    Root.Write("Channel.ini", Text);
    return RecordOf(FLauncherChannelConfig(Root.Path()));
}

TEST(LauncherChannelConfigTest, BuiltInUrlIsPlainHttpWithClientPath)
{
    const FString Http(TEXT("http://"));
    ASSERT_TRUE(BuiltInUrl.StartsWith(Http, ESearchCase::CaseSensitive));
    const int32 PathStart =
        BuiltInUrl.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Http.Len());
    ASSERT_GT(PathStart, Http.Len()) << "the URL names no host";
    EXPECT_EQ(BuiltInUrl.Mid(PathStart), FString(TEXT("/client/")));
}

TEST(LauncherChannelConfigTest, NoFileGivesDefaults)
{
    FTempFolder Root;
    EXPECT_EQ(RecordOf(FLauncherChannelConfig(Root.Path())), Defaults);
}

TEST(LauncherChannelConfigTest, OnlyTheRootFolderIsRead)
{
    FTempFolder Root;
    const std::string Decoy = "[Channel]\nName=Decoy\n";
    Root.Write("Vellamor/Channel.ini", Decoy);
    Root.Write("Vellamor/Binaries/Linux/Channel.ini", Decoy);
    // Differs from the real name in letter case alone, which makes it another file on a
    // case-sensitive file system.
    Root.Write("channel.ini", Decoy);
    EXPECT_EQ(RecordOf(FLauncherChannelConfig(Root.Path())), Defaults);

    // The decoys are still in place, so this also shows that they do not override the file in the
    // root.
    Root.Write("Channel.ini", "[Channel]\nName=Beta\n");
    EXPECT_EQ(RecordOf(FLauncherChannelConfig(Root.Path())).Name, u"Beta");
    // The root may be given with or without its closing "/".
    EXPECT_EQ(RecordOf(FLauncherChannelConfig(Root.Path() + TEXT("/"))).Name, u"Beta");
}

TEST(LauncherChannelConfigTest, FolderNamedLikeTheFileGivesDefaults)
{
    FTempFolder Root;
    // Writing a file beneath it makes Channel.ini itself a folder, so the path exists but cannot
    // be read as a file.
    Root.Write("Channel.ini/Channel.ini", "[Channel]\nName=Beta\n");
    EXPECT_EQ(RecordOf(FLauncherChannelConfig(Root.Path())), Defaults);
}

struct FRecordCase
{
    // Becomes part of the test's name, so it must be unique within its instantiation and hold
    // letters and digits without spaces.
    const char* Label;
    const char* Text;
    FRecord Expected;
};

void PrintTo(const FRecordCase& Case, std::ostream* Os)
{
    *Os << Case.Label;
}

class LauncherChannelConfigCases : public ::testing::TestWithParam<FRecordCase>
{
};

TEST_P(LauncherChannelConfigCases, BuildsTheRecord)
{
    EXPECT_EQ(RecordFromIni(GetParam().Text), GetParam().Expected);
}

// An empty value counts as not set. In LaterEmptyDuplicateRestoresDefault the later empty NAME
// first replaces Beta in the loaded map, and the record then falls back to "Prod" instead of
// returning to Beta. A quoted name keeps its leading space, so " Prod" stays different from the
// default.
INSTANTIATE_TEST_SUITE_P(
    Fields, LauncherChannelConfigCases,
    ::testing::Values(
        FRecordCase{
            "AllThreeFields",
            "[Channel]\nName=Staging\nPatchBaseUrl=http://stage.example/client/\nGameArguments=-log -x=1\n",
            {u"Staging", u"http://stage.example/client/", u"-log -x=1"}},
        FRecordCase{"KeysIgnoreCase",
                    "[Channel]\nname=Beta\nPATCHBASEURL=http://h/\ngamearguments=-x\n",
                    {u"Beta", u"http://h/", u"-x"}},
        FRecordCase{"OtherKeysIgnored", "[Channel]\nPatch Base Url=http://h/\nChannel=Beta\nNames=Beta\n",
                    Defaults},
        FRecordCase{"EmptyValuesKeepDefaults", "[Channel]\nName=\nPatchBaseUrl=\"\"\nGameArguments=\"\n",
                    Defaults},
        FRecordCase{"LaterEmptyDuplicateRestoresDefault", "[Channel]\nName=Beta\nNAME=\n", Defaults},
        FRecordCase{"OtherSectionDoesNotCount", "[Game]\nName=Beta\n", Defaults},
        FRecordCase{"NameQuotedWithSpace", "[Channel]\nName=\" Prod\"\n", {u" Prod", BuiltInUrl.Str(), u""}},
        FRecordCase{"EmptyFile", "", Defaults}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// A slash is added when the last character is not one, because file names are later appended to
// the base without a separator. Nothing else about the URL is checked or normalised: "patches"
// becomes "patches/", and a doubled slash stays doubled.
INSTANTIATE_TEST_SUITE_P(
    TrailingSlash, LauncherChannelConfigCases,
    ::testing::Values(
        FRecordCase{
            "Appended", "[Channel]\nPatchBaseUrl=http://h/patches\n", {u"Prod", u"http://h/patches/", u""}},
        FRecordCase{"KeptWhenPresent",
                    "[Channel]\nPatchBaseUrl=http://h/patches/\n",
                    {u"Prod", u"http://h/patches/", u""}},
        FRecordCase{
            "DoubledSlashKept", "[Channel]\nPatchBaseUrl=http://h//\n", {u"Prod", u"http://h//", u""}},
        FRecordCase{
            "BackslashNotASlash", "[Channel]\nPatchBaseUrl=http://h/p\\\n", {u"Prod", u"http://h/p\\/", u""}},
        FRecordCase{"SchemeNotChecked", "[Channel]\nPatchBaseUrl=patches\n", {u"Prod", u"patches/", u""}},
        FRecordCase{
            "QuotedUrl", "[Channel]\nPatchBaseUrl=\"http://h/a b\"\n", {u"Prod", u"http://h/a b/", u""}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST(LauncherChannelConfigTest, HostileFilesStillGiveACompleteRecord)
{
    std::string Junk(1 << 20, '\0');
    for (size_t Index = 0; Index < Junk.size(); ++Index)
    {
        // Computed from the index alone, so each run tests the same bytes.
        Junk[Index] = static_cast<char>((Index * 2654435761u) >> 13);
    }
    for (const std::string& Bytes :
         {Junk, "[Channel]\nName=" + std::string(4 << 20, 'n') + "\n",
          ChannelTestBytes::Utf16LeBom + ChannelTestBytes::Utf16(u"[Channel]\n", true) + "x"})
    {
        const FRecord Record = RecordFromIni(Bytes);
        EXPECT_FALSE(Record.Name.empty());
        ASSERT_FALSE(Record.PatchBaseUrl.empty());
        EXPECT_EQ(Record.PatchBaseUrl.back(), u'/');
    }
    // 4 << 20 is 4194304 characters: a long name arrives whole and is not cut.
    EXPECT_EQ(RecordFromIni("[Channel]\nName=" + std::string(4 << 20, 'n') + "\n").Name.size(), size_t(4)
                                                                                                    << 20);
}

TEST(LauncherChannelConfigTest, FileWithoutReadPermission)
{
    FTempFolder Root;
    Root.Write("Channel.ini", "[Channel]\nName=Beta\nPatchBaseUrl=http://h/p\n");
    ASSERT_EQ(::chmod(Root.Native("Channel.ini").c_str(), 0), 0);
    const FRecord Record = RecordOf(FLauncherChannelConfig(Root.Path()));
    // Root reads past the mode bits; any other user gets the defaults.
    const FRecord Readable{u"Beta", u"http://h/p/", u""};
    EXPECT_EQ(Record, ::geteuid() == 0 ? Readable : Defaults);
}

TEST(GetLauncherChannelConfigTest, OneRecordForAllThreads)
{
    // Starts out as null pointers, so a thread that stored nothing would fail the comparison
    // below.
    std::array<const FLauncherChannelConfig*, 8> Seen{};
    {
        // The inner scope matters: leaving it destroys the jthreads, which joins them, so each
        // slot of Seen is written before it is read.
        std::array<std::jthread, 8> Threads;
        for (size_t Index = 0; Index < Threads.size(); ++Index)
        {
            Threads[Index] = std::jthread([&Seen, Index] { Seen[Index] = &GetLauncherChannelConfig(); });
        }
    }
    for (const FLauncherChannelConfig* Record : Seen)
    {
        EXPECT_EQ(Record, &GetLauncherChannelConfig());
    }
    // The process's record is the one its installation root gives.
    EXPECT_EQ(RecordOf(GetLauncherChannelConfig()), RecordOf(FLauncherChannelConfig(FPaths::RootDir())));
}
} // namespace
