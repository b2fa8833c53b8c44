/*
 * Checks the access key generator by calling it directly and through reflection, with the same
 * expectations for both routes. Each test loops over the shared route table, and the fixture has
 * pending reflected classes registered before the first test runs.
 */
#include "CypherelBPLibrary.h"
#include "TestSupport/TestText.h"
#include "UObject/ReflectedCall.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

namespace
{
struct FRoute
{
    const char* Name;
    std::function<TArray<FString>(int32)> Generate;
};

const FRoute Routes[] = {
    {"direct", &UCypherelBPLibrary::GenerateAccessKeys},
    {"reflected", CallReflected<&UCypherelBPLibrary::GenerateAccessKeys>},
};

class AccessKeysTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }
};

TEST_F(AccessKeysTest, EveryKeyIsTheUpperCaseStartOfAGuidWithHyphens)
{
    // 8 digits of A, "-", the high half of B, "-", the high byte of B's low half.
    const std::regex Shape("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{2}");
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        for (const int32 Count : {1, 3, 50})
        {
            const TArray<FString> Keys = Route.Generate(Count);
            ASSERT_EQ(Keys.Num(), Count);
            for (const FString& Key : Keys)
            {
                // The shape adds up to the same length: 8 + 1 + 4 + 1 + 2 = 16.
                EXPECT_EQ(Key.Len(), 16);
                EXPECT_TRUE(std::regex_match(Utf8(Key), Shape)) << Utf8(Key);
            }
        }
    }
}

TEST_F(AccessKeysTest, KeysDifferWithinACallAndAcrossCalls)
{
    // One set serves both routes, so a key repeated between a direct and a reflected call counts
    // as a duplicate too: 2 routes, 5 calls and 200 keys make 2000.
    std::set<std::string> Seen;
    int32 Made = 0;
    for (const FRoute& Route : Routes)
    {
        for (int32 Call = 0; Call < 5; ++Call)
        {
            for (const FString& Key : Route.Generate(200))
            {
                Seen.insert(Utf8(Key));
                ++Made;
            }
        }
    }
    // 56 random bits a key: 2000 keys collide with a chance far below one in a million.
    EXPECT_EQ(static_cast<int32>(Seen.size()), Made);
}

TEST_F(AccessKeysTest, FewerThanOneKeyGivesAnEmptyList)
{
    for (const FRoute& Route : Routes)
    {
        // INT32_MIN would overflow if the count were negated or lowered by one before being
        // tested.
        for (const int32 Count : {0, -1, -1000, INT32_MIN})
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + std::to_string(Count));
            EXPECT_TRUE(Route.Generate(Count).IsEmpty());
        }
    }
}
} // namespace
