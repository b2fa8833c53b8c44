/*
 * Feeds argument lists to ParseLaunchArguments and checks the options that come out, including
 * calls read from content files. Calls from the command line and from files end up in one list, as
 * text that is not yet parsed. The file tests write real files to the temporary folder, because
 * byte order marks, line endings and invalid bytes matter only in raw input.
 */
#include "Launch/LaunchArguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(LaunchArgumentsTest, ReadsOptionsInOrder)
{
    // The count passed below includes the program name, so these are 8 entries. Each call stays
    // one string, spaces included.
    const char* Argv[] = {"Vellamor", "--json", "--wait", "2.5", "--call", "A.B X=1", "--call", "C.D"};
    FLaunchOptions Options;
    FString Error;
    ASSERT_TRUE(ParseLaunchArguments(8, Argv, Options, Error));
    EXPECT_TRUE(Options.bJson);
    EXPECT_FALSE(Options.bList);
    EXPECT_DOUBLE_EQ(Options.WaitSeconds, 2.5);
    ASSERT_EQ(Options.Calls.Num(), 2);
    EXPECT_EQ(Options.Calls[0], FString(TEXT("A.B X=1")));
    EXPECT_TRUE(Options.bHasCalls);
}

TEST(LaunchArgumentsTest, RejectsBadValues)
{
    // A null third entry marks a case with only two arguments, an option whose value is missing or
    // one that is unknown.
    const char* const Cases[][3] = {
        {"Vellamor", "--wait", "-1"},    {"Vellamor", "--wait", "nan"},      {"Vellamor", "--wait", "1s"},
        {"Vellamor", "--call", nullptr}, {"Vellamor", "--unknown", nullptr},
    };
    for (const auto& Case : Cases)
    {
        const int Argc = Case[2] ? 3 : 2;
        FLaunchOptions Options;
        FString Error;
        EXPECT_FALSE(ParseLaunchArguments(Argc, Case, Options, Error)) << Case[1];
        EXPECT_FALSE(Error.IsEmpty());
    }
}

TEST(LaunchArgumentsTest, ContentLinesSkipBlanksAndComments)
{
    // Lines are trimmed, and "#" starts a comment only at the beginning of a line; inside a quoted
    // value it is ordinary text.
    const TArray<FString> Lines =
        ContentLines({FString(TEXT("")), FString(TEXT("# a comment")), FString(TEXT("  A.B  ")),
                      FString(TEXT("\t")), FString(TEXT("C.D X=\"# not a comment\""))});
    ASSERT_EQ(Lines.Num(), 2);
    EXPECT_EQ(Lines[0], FString(TEXT("A.B")));
    EXPECT_EQ(Lines[1], FString(TEXT("C.D X=\"# not a comment\"")));
}

TEST(LaunchArgumentsTest, BytesThatAreNotUtf8KeepTheirOwnStandIns)
{
    // "x\xff" must stay one raw byte, never become "x?", the name of another file.
    const FString Expected =
        FString(TEXT("A.B FilePath=dir/x")) + FString(std::u16string(1, char16_t(0xDCFF)));
    const fs::path Dir = fs::temp_directory_path() / ("launch-args-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // The file name holds an invalid byte too, so the path must come through the argument
    // unchanged for the file to open.
    const fs::path Content = Dir / "calls\xfe.txt";
    // The file begins with a UTF-8 byte order mark and mixes CRLF with LF; neither may leak into a
    // call. The last line has a complete two-byte character followed by a lone lead byte, which
    // becomes 0xDCC3. The temporary stream closes at the end of the statement, so the data is on
    // disk before parsing.
    std::ofstream(Content, std::ios::binary) << "\xEF\xBB\xBF"
                                                "A.B FilePath=dir/x\xff\r\n"
                                                "C.D V=\xC3\xA9\xC3\n";
    const std::string ContentArg = Content.string();
    const char* Argv[] = {"Vellamor", "--call", "A.B FilePath=dir/x\xff", "--content", ContentArg.c_str()};
    FLaunchOptions Options;
    FString Error;
    const bool bParsed = ParseLaunchArguments(5, Argv, Options, Error);
    // Removed before the assertions, since a failed ASSERT returns from the test at once.
    fs::remove_all(Dir);
    ASSERT_TRUE(bParsed) << testing::PrintToString(Error);
    ASSERT_EQ(Options.Calls.Num(), 3);
    EXPECT_EQ(Options.Calls[0], Expected);
    EXPECT_EQ(Options.Calls[1], Expected);
    EXPECT_EQ(Options.Calls[2], FString(TEXT("C.D V=\u00E9")) + FString(std::u16string(1, char16_t(0xDCC3))));
}

TEST(LaunchArgumentsTest, Utf16ContentFilesAreStillRead)
{
    const fs::path Content = fs::temp_directory_path() / ("launch-utf16-" + std::to_string(::getpid()));
    // The length is explicit because the text contains zero bytes: 2 for the byte order mark and 2
    // for each of 7 characters make 16.
    std::ofstream(Content, std::ios::binary) << std::string("\xFF\xFE"
                                                            "A\0.\0B\0\n\0C\0.\0D\0",
                                                            16);
    const std::string ContentArg = Content.string();
    const char* Argv[] = {"Vellamor", "--content", ContentArg.c_str()};
    FLaunchOptions Options;
    FString Error;
    const bool bParsed = ParseLaunchArguments(3, Argv, Options, Error);
    fs::remove(Content);
    ASSERT_TRUE(bParsed) << testing::PrintToString(Error);
    ASSERT_EQ(Options.Calls.Num(), 2);
    EXPECT_EQ(Options.Calls[0], FString(TEXT("A.B")));
    EXPECT_EQ(Options.Calls[1], FString(TEXT("C.D")));
}
