/*
 * Pins down the map's contract for string keys: iteration follows insertion, keys that differ only
 * in ASCII case are one key, and adding an equal key overwrites its entry where it stands. The
 * larger test checks that this still holds after thousands of additions, and the last one that a
 * map can be used again after it is emptied.
 */
#include "Containers/Map.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

namespace
{
// Collects the keys in iteration order with their stored spelling, so comparing the result checks
// order and spelling together.
TArray<FString> KeysOf(const TMap<FString, FString>& Map)
{
    TArray<FString> Keys;
    for (const auto& Pair : Map)
    {
        Keys.Add(Pair.Key);
    }
    return Keys;
}
} // namespace

TEST(TMapTest, IteratesInInsertionOrder)
{
    TMap<FString, FString> Map;
    Map.Add(FString(TEXT("zeta")), FString(TEXT("1")));
    Map.Add(FString(TEXT("alpha")), FString(TEXT("2")));
    Map.Add(FString(TEXT("Mid")), FString(TEXT("3")));
    EXPECT_EQ(KeysOf(Map),
              (TArray<FString>{FString(TEXT("zeta")), FString(TEXT("alpha")), FString(TEXT("Mid"))}));
}

TEST(TMapTest, EqualKeyReplacesKeyAndValueInPlace)
{
    TMap<FString, FString> Map;
    Map.Add(FString(TEXT("Name")), FString(TEXT("Beta")));
    Map.Add(FString(TEXT("PatchBaseUrl")), FString(TEXT("http://a/")));
    // Equal to "Name" but for case, so the count stays at 2. The entry keeps its first position
    // while its key becomes "NAME" and its value empty.
    Map.Add(FString(TEXT("NAME")), FString());
    ASSERT_EQ(Map.Num(), 2);
    EXPECT_EQ(KeysOf(Map), (TArray<FString>{FString(TEXT("NAME")), FString(TEXT("PatchBaseUrl"))}));
    // Find gives a pointer to the value, or null for an unknown key, so it is checked before it is
    // dereferenced. A present key with an empty value is not the same as a missing one.
    ASSERT_NE(Map.Find(FString(TEXT("name"))), nullptr);
    EXPECT_EQ(*Map.Find(FString(TEXT("name"))), FString());
}

TEST(TMapTest, LookupIgnoresOnlyAsciiCase)
{
    TMap<FString, int64> Sizes;
    // The value does not fit in 32 bits, so a narrowed size would show up in the lookup below.
    Sizes.Add(FString(TEXT("C:/Game/File.PAK")), int64(5'000'000'000));
    Sizes.Add(FString(TEXT("\u00E9")), 1);
    EXPECT_EQ(Sizes.FindRef(FString(TEXT("c:/game/file.pak"))), 5'000'000'000);
    EXPECT_TRUE(Sizes.Contains(FString(TEXT("\u00E9"))));
    // The capital form of the same letter is another key, as case folding stops at ASCII.
    EXPECT_FALSE(Sizes.Contains(FString(TEXT("\u00C9"))));
    EXPECT_FALSE(Sizes.Contains(FString(TEXT("C:/Game/File.PAK "))));
    EXPECT_FALSE(Sizes.Contains(FString()));
    // Keys that compare equal must hash equally. A hash that saw case would send "mixed" to a
    // different place than "MiXeD", and the lookup would miss it.
    EXPECT_EQ(GetTypeHash(FString(TEXT("MiXeD"))), GetTypeHash(FString(TEXT("mixed"))));
}

TEST(TMapTest, ManyKeysSurviveRehashing)
{
    TMap<FString, int64> Map;
    constexpr int32 Count = 5000;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Map.Add(FString::Printf(TEXT("Key%d"), Index), Index);
    }
    // Adding them again in upper case replaces every entry without growing the map.
    for (int32 Index = 0; Index < Count; Index += 7)
    {
        Map.Add(FString::Printf(TEXT("KEY%d"), Index), -Index);
    }
    ASSERT_EQ(Map.Num(), Count);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const int64* Found = Map.Find(FString::Printf(TEXT("kEy%d"), Index));
        ASSERT_NE(Found, nullptr) << Index;
        // Every seventh entry was overwritten: key 14 now holds -14, while key 15 still holds 15.
        EXPECT_EQ(*Found, Index % 7 == 0 ? -Index : Index);
    }
    EXPECT_EQ(Map.Find(FString::Printf(TEXT("Key%d"), Count)), nullptr);
    // Values equal their position apart from the sign, so this pass shows that neither growth nor
    // replacement changed the order.
    int32 Position = 0;
    for (const auto& Pair : Map)
    {
        EXPECT_EQ(Pair.Value, Position % 7 == 0 ? -Position : Position);
        ++Position;
    }
}

TEST(TMapTest, EmptyForgetsEverything)
{
    TMap<FString, FString> Map;
    Map.Add(FString(TEXT("a")), FString(TEXT("1")));
    Map.Empty();
    EXPECT_TRUE(Map.IsEmpty());
    EXPECT_FALSE(Map.Contains(FString(TEXT("a"))));
    // Adding after Empty must find no trace of the old entry, and the lookup must work on what was
    // added since.
    Map.Add(FString(TEXT("b")), FString(TEXT("2")));
    EXPECT_EQ(Map.FindRef(FString(TEXT("B"))), FString(TEXT("2")));
}
