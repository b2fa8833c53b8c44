#include "Launch/LaunchArguments.h"

#include <gtest/gtest.h>

TEST(LaunchArgumentsTest, ReadsOptionsInOrder)
{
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
    const TArray<FString> Lines =
        ContentLines({FString(TEXT("")), FString(TEXT("# a comment")), FString(TEXT("  A.B  ")),
                      FString(TEXT("\t")), FString(TEXT("C.D X=\"# not a comment\""))});
    ASSERT_EQ(Lines.Num(), 2);
    EXPECT_EQ(Lines[0], FString(TEXT("A.B")));
    EXPECT_EQ(Lines[1], FString(TEXT("C.D X=\"# not a comment\"")));
}
