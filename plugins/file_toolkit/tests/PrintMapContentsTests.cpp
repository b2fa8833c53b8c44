/*
 * Prints string maps through UCairnboxBPLibrary::PrintMapContents, directly and through
 * reflection, and reads the result back from the engine's list of on-screen messages. The fixture
 * supplies a new engine object as GEngine for each round and clears it at the end, so messages do
 * not carry over. MapOf builds the input and Messages turns the list into plain strings for
 * comparison. The last test leaves GEngine null on purpose.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"
#include "Engine/Engine.h"
#include "UObject/UObjectGlobals.h"

#include <functional>
#include <vector>

namespace
{
using FStringMap = TMap<FString, FString>;
using FPrint = std::function<void(const FStringMap&, FLinearColor, float)>;

struct FRoute
{
    const char* Name;
    FPrint Print;
};

const FRoute Routes[] = {
    {"direct", [](const FStringMap& Map, FLinearColor Color, float Time)
     { UCairnboxBPLibrary::PrintMapContents(Map, Color, Time); }},
    {"reflected", CallReflected<&UCairnboxBPLibrary::PrintMapContents>},
};

// Entries are added in the order given. A key equal to an earlier one ignoring case replaces that
// entry, so {"a", "b"}, {"A", "c"} leaves one entry, "A" with "c".
FStringMap MapOf(std::initializer_list<std::pair<const char*, const char*>> Entries)
{
    FStringMap Map;
    for (const auto& [Key, Value] : Entries)
    {
        Map.Add(Text(Key), Text(Value));
    }
    return Map;
}

// Keeps the order of the engine's list, which has the newest message first.
std::vector<std::string> Messages(const UEngine& Engine)
{
    std::vector<std::string> Lines;
    for (const FScreenMessageString& Message : Engine.GetOnScreenMessages())
    {
        Lines.push_back(Utf8(Message.Message));
    }
    return Lines;
}

// A fresh engine object as GEngine for each route, so each reads back only its own messages.
class PrintMapContentsTest : public testing::Test
{
protected:
    // Drops the previous object before making the next, so at most one is rooted. The reference is
    // good until the next call or TearDown.
    UEngine& FreshEngine()
    {
        Release();
        Engine = NewObject<UEngine>();
        Engine->AddToRoot();
        GEngine = Engine;
        return *Engine;
    }
    void TearDown() override { Release(); }

private:
    // Works without an engine too, so TearDown can call it after a test that made none. GEngine is
    // null afterwards, which the last test asserts.
    void Release()
    {
        if (Engine != nullptr)
        {
            Engine->RemoveFromRoot();
        }
        GEngine = nullptr;
        Engine = nullptr;
    }
    UEngine* Engine = nullptr;
};
} // namespace

TEST_F(PrintMapContentsTest, EachEntryBecomesOneMessageNewestOnTop)
{
    // Each message goes on top of the one before: b, a, c are printed in that order and read back
    // as c, a, b. The keys are not in alphabetical order, so sorting them would be noticed.
    const struct
    {
        const char* What;
        FStringMap Map;
        std::vector<std::string> Expected; // as the list holds them: the last entry first
    } Cases[] = {
        {"an empty map makes no call", {}, {}},
        {"key and value", MapOf({{"a", "b"}}), {"a : b"}},
        {"empty key and value", MapOf({{"", ""}}), {" : "}},
        {"nothing is escaped or split", MapOf({{"x : y", "\"q\"\n"}}), {"x : y : \"q\"\n"}},
        {"three entries in the map's order",
         MapOf({{"b", "2"}, {"a", "1"}, {"c", "3"}}),
         {"c : 3", "a : 1", "b : 2"}},
        {"a key given again ignoring case replaced its entry", MapOf({{"a", "b"}, {"A", "c"}}), {"A : c"}},
    };
    for (const FRoute& Route : Routes)
    {
        for (const auto& Case : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + ": " + Case.What);
            UEngine& Engine = FreshEngine();
            Route.Print(Case.Map, FLinearColor(1, 0, 0, 1), 5.f);
            EXPECT_EQ(Messages(Engine), Case.Expected);
            for (const FScreenMessageString& Message : Engine.GetOnScreenMessages())
            {
                // Key -1 asks the engine for a new message instead of an update of an existing
                // one.
                EXPECT_EQ(Message.Key, -1);
                EXPECT_EQ(Message.TextScale.X, 1.0);
                EXPECT_EQ(Message.TextScale.Y, 1.0);
            }
        }
    }
}

TEST_F(PrintMapContentsTest, EqualMessagesNeverReplaceOneAnother)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        UEngine& Engine = FreshEngine();
        Route.Print(MapOf({{"a", "b"}}), FLinearColor(1, 0, 0, 1), 5.f);
        Route.Print(MapOf({{"a", "b"}}), FLinearColor(0, 1, 0, 1), 5.f);
        EXPECT_EQ(Messages(Engine), (std::vector<std::string>{"a : b", "a : b"}));
        // Index 0 is the newest message, so it must have the green of the second call.
        EXPECT_EQ(Engine.GetOnScreenMessages()[0].DisplayColor, FColor(0, 255, 0, 255));
    }
}

TEST_F(PrintMapContentsTest, ColourIsTheSrgbBytesAndTimeIsPassedOnUnchanged)
{
    // Colour channels go through the sRGB curve, alpha does not: 0.5 becomes 188 as a colour but
    // 128 as alpha. Values outside 0 to 1 are clamped, so 2 gives 255 and -1 gives 0. Times, even
    // negative ones, must arrive as they are.
    const struct
    {
        FLinearColor Linear;
        float Time;
        FColor Expected;
    } Cases[] = {
        {FLinearColor(1, 0, 0, 1), 2.5f, FColor(255, 0, 0, 255)},
        {FLinearColor(0.5f, 0.5f, 0.5f, 0.5f), 0.f, FColor(188, 188, 188, 128)},
        {FLinearColor(0.2f, 0.1f, 0, 1), -1.f, FColor(124, 89, 0, 255)},
        {FLinearColor(2, -1, 0.5f, 3), 1e9f, FColor(255, 0, 188, 255)},
    };
    for (const FRoute& Route : Routes)
    {
        for (const auto& Case : Cases)
        {
            SCOPED_TRACE(Route.Name);
            UEngine& Engine = FreshEngine();
            Route.Print(MapOf({{"a", "1"}, {"b", "2"}}), Case.Linear, Case.Time);
            // Without this the loop below would pass on an empty list, having checked nothing.
            ASSERT_EQ(Engine.GetOnScreenMessages().Num(), 2);
            for (const FScreenMessageString& Message : Engine.GetOnScreenMessages())
            {
                EXPECT_EQ(Message.DisplayColor, Case.Expected);
                EXPECT_EQ(Message.TimeToDisplay, Case.Time);
            }
        }
    }
}

TEST_F(PrintMapContentsTest, WithoutAnEngineObjectNothingHappens)
{
    const FStringMap Map = MapOf({{"a", "b"}});
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // No test body here calls FreshEngine, so the pointer is still null from the start or from
        // an earlier TearDown.
        ASSERT_EQ(GEngine, nullptr);
        Route.Print(Map, FLinearColor(1, 1, 1, 1), 1.f);
    }
    EXPECT_EQ(Map, MapOf({{"a", "b"}}));
}
