/*
 * Turns lines of text into calls of reflected functions, and values back into text, and compares
 * both with fixed expectations. Two static functions with empty bodies are registered for their
 * signatures alone, and no test runs them. The parsing tests give a line to ParseContentCall and
 * read the resulting parameter block by position; the printing tests fill a block themselves and
 * export it through PropertyValues. Each test has ProcessNewlyLoadedUObjects run before it looks
 * up a class or function.
 */
#include "Launch/ContentCall.h"
#include "Launch/PropertyValues.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>

DECLARE_DYNAMIC_DELEGATE_OneParam(FContentTestCallback, bool, bDone);
DECLARE_DYNAMIC_DELEGATE_OneParam(FContentTestKeysCallback, const TArray<FString>&, Keys);

struct FContentTestKey
{
    DECLARE_USTRUCT(FContentTestKey)
    FString Key;
    float ExpirationTime = 0.f;
};

class UContentTestLibrary : public UObject
{
    DECLARE_UCLASS(UContentTestLibrary, UObject)
public:
    // The tests address these parameters by position, Text being 0, Callback 9 and Out 10.
    // Inserting or moving one shifts the indexes in the tests and the Param column of the printing
    // table.
    static void Values(const FString& Text, bool bFlag, int32 Small, int64 Big, float Ratio,
                       const FDateTime& When, FLinearColor Color, const TMap<FString, FString>& Data,
                       const TArray<FString>& List, const FContentTestCallback& Callback, int64& Out)
    {
        (void)Text, (void)bFlag, (void)Small, (void)Big, (void)Ratio, (void)When, (void)Color, (void)Data,
            (void)List, (void)Callback, (void)Out;
    }
    // Positions matter here too: Key is 0, Sizes 1, Ready 2 and Generated 3.
    static void Keys(const FContentTestKey& Key, const TMap<FString, int64>& Sizes,
                     FContentTestKeysCallback Ready, TArray<FString>& Generated)
    {
        (void)Key, (void)Sizes, (void)Ready, (void)Generated;
    }
};

IMPLEMENT_UPACKAGE(ContentTest, "/Script/ContentTest")
{
    Builder.DelegateSignature<FContentTestCallback>();
    Builder.DelegateSignature<FContentTestKeysCallback>();
}

IMPLEMENT_USTRUCT(FContentTestKey, "/Script/ContentTest")
{
    // The name given here is the member key used in struct text, and the printing test expects Key
    // ahead of ExpirationTime.
    REFLECT_MEMBER(Key, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    REFLECT_MEMBER(ExpirationTime, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

IMPLEMENT_UCLASS(UContentTestLibrary, "/Script/ContentTest", CLASS_Native)
{
    // Names must follow the order of the C++ parameters, because the signature itself carries
    // types but no names. A line such as "Small=1" refers to these names.
    REFLECT_FUNCTION(Values, FUNC_BlueprintCallable, TEXT("Text"), TEXT("bFlag"), TEXT("Small"), TEXT("Big"),
                     TEXT("Ratio"), TEXT("When"), TEXT("Color"), TEXT("Data"), TEXT("List"), TEXT("Callback"),
                     TEXT("Out"));
    REFLECT_FUNCTION(Keys, FUNC_BlueprintCallable, TEXT("Key"), TEXT("Sizes"), TEXT("Ready"),
                     TEXT("Generated"));
}

namespace
{
// A failed parse is recorded along with its error text but does not end the test. The call is
// returned either way, and its Parms is a pointer that can be null.
FContentCall Parse(const TCHAR* Text)
{
    ProcessNewlyLoadedUObjects();
    FContentCall Call;
    FString Error;
    EXPECT_TRUE(ParseContentCall(FString(Text), Call, Error)) << ::testing::PrintToString(Error);
    return Call;
}
} // namespace

TEST(ContentCallTest, ReadsEveryKindOfValue)
{
    FContentCall Call =
        Parse(TEXT("ContentTestLibrary.Values Text=\"two words \\u0041\" bFlag=true Small=-2147483648 "
                   "Big=9223372036854775807 Ratio=0.25 When=2026-12-19T01:02:03.456 "
                   "Color=[1, 0.5, 0, 1] Data={\"B\": \"1\", \"a\": \"2\", \"b\": \"3\"} "
                   "List=[\"x\", \"y y\"] Out=7"));
    ASSERT_NE(Call.Parms, nullptr);
    FParmBlock& Parms = *Call.Parms;
    EXPECT_EQ(Call.Label, FString(TEXT("ContentTestLibrary.Values")));
    EXPECT_EQ(Parms.Value<FString>(0), FString(TEXT("two words A")));
    EXPECT_TRUE(Parms.Value<bool>(1));
    EXPECT_EQ(Parms.Value<int32>(2), INT32_MIN);
    EXPECT_EQ(Parms.Value<int64>(3), INT64_MAX);
    EXPECT_FLOAT_EQ(Parms.Value<float>(4), 0.25f);
    EXPECT_EQ(Parms.Value<FDateTime>(5), FDateTime(2026, 12, 19, 1, 2, 3, 456));
    EXPECT_EQ(Parms.Value<FLinearColor>(6), FLinearColor(1.f, 0.5f, 0.f, 1.f));
    // Members are added by the map's own rule: "b" replaces "B" in place.
    const TMap<FString, FString>& Data = Parms.Value<TMap<FString, FString>>(7);
    // Three members went in and two entries remain, since keys that differ only in case are one
    // key.
    ASSERT_EQ(Data.Num(), 2);
    EXPECT_EQ(Data.begin()->Key, FString(TEXT("b")));
    EXPECT_EQ(Data.begin()->Value, FString(TEXT("3")));
    ASSERT_EQ(Parms.Value<TArray<FString>>(8).Num(), 2);
    EXPECT_EQ(Parms.Value<TArray<FString>>(8)[1], FString(TEXT("y y")));
    // Out is a non-const reference, yet a value given for it is stored like that of an input.
    EXPECT_EQ(Parms.Value<int64>(10), 7);
}

TEST(ContentCallTest, LeftOutValuesAreEmptyAndTicksAndNanAreAccepted)
{
    // This line names the function by its full object path, with a colon before the function,
    // instead of the short Class.Function form. A bare integer for a date is taken as its tick
    // count.
    FContentCall Call =
        Parse(TEXT("/Script/ContentTest.ContentTestLibrary:Values When=42 Ratio=nan Callback=unbound"));
    FParmBlock& Parms = *Call.Parms;
    EXPECT_TRUE(Parms.Value<FString>(0).IsEmpty());
    EXPECT_EQ(Parms.Value<FDateTime>(5).GetTicks(), 42);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(Parms.Value<float>(4)));
    // Writing "unbound" is accepted as a value, and the call keeps a list of the delegates
    // concerned.
    EXPECT_EQ(Call.UnboundDelegates.Num(), 1);
}

TEST(ContentCallTest, RejectsWhatIsNotItsType)
{
    // Each line breaks one rule. For instance, 2147483648 is one more than an int32 holds, month
    // 13 does not exist, a colour needs four numbers, and a string map refuses the number 1 as a
    // value. Giving a parameter twice is an error rather than a case of the last one winning, and
    // an empty line is an error as well.
    const TCHAR* const Cases[] = {
        TEXT("ContentTestLibrary.Values bFlag=yes"),
        TEXT("ContentTestLibrary.Values Small=2147483648"),
        TEXT("ContentTestLibrary.Values Small=1.5"),
        TEXT("ContentTestLibrary.Values Big=12x"),
        TEXT("ContentTestLibrary.Values Big=+-12"),
        TEXT("ContentTestLibrary.Values Ratio=fast"),
        TEXT("ContentTestLibrary.Values When=2026-13-01T00:00:00"),
        TEXT("ContentTestLibrary.Values Color=[1,2,3]"),
        TEXT("ContentTestLibrary.Values Data=[\"a\"]"),
        TEXT("ContentTestLibrary.Values Data={\"a\": 1}"),
        TEXT("ContentTestLibrary.Values List=[1]"),
        TEXT("ContentTestLibrary.Values Text=\"unterminated"),
        TEXT("ContentTestLibrary.Values Text=\"a\"b"),
        TEXT("ContentTestLibrary.Values Callback=bound"),
        TEXT("ContentTestLibrary.Values Small=1 Small=2"),
        TEXT("ContentTestLibrary.Values Nope=1"),
        TEXT("ContentTestLibrary.Values Small"),
        TEXT("ContentTestLibrary.Nope"),
        TEXT("Nope.Values"),
        TEXT(""),
    };
    ProcessNewlyLoadedUObjects();
    for (const TCHAR* Text : Cases)
    {
        // Call and Error are new in each pass, so a message left by one case cannot satisfy the
        // check for the next.
        FContentCall Call;
        FString Error;
        EXPECT_FALSE(ParseContentCall(FString(Text), Call, Error)) << ::testing::PrintToString(FString(Text));
        EXPECT_FALSE(Error.IsEmpty());
    }
}

TEST(ContentCallTest, ReadsStructsByMemberAndIntegerMapsAndLeavesASingleCastDelegateToTheRunner)
{
    // The struct is written as an object keyed by member name. The int64 limit now sits inside a
    // JSON object, so numbers there must also be read as exact integers.
    FContentCall Call =
        Parse(TEXT("ContentTestLibrary.Keys Key={\"Key\": \"KEY-0\", \"ExpirationTime\": 2.5} "
                   "Sizes={\"a\": 9223372036854775807, \"b\": -1} Generated=[\"x\"]"));
    ASSERT_NE(Call.Parms, nullptr);
    FParmBlock& Parms = *Call.Parms;
    EXPECT_EQ(Parms.Value<FContentTestKey>(0).Key, FString(TEXT("KEY-0")));
    EXPECT_FLOAT_EQ(Parms.Value<FContentTestKey>(0).ExpirationTime, 2.5f);
    const TMap<FString, int64>& Sizes = Parms.Value<TMap<FString, int64>>(1);
    ASSERT_EQ(Sizes.Num(), 2);
    EXPECT_EQ(*Sizes.Find(FString(TEXT("a"))), INT64_MAX);
    EXPECT_EQ(*Sizes.Find(FString(TEXT("b"))), -1);
    EXPECT_EQ(Parms.Value<TArray<FString>>(3).Num(), 1);
    // Ready was left out of the line, and that alone does not put it on the unbound list.
    EXPECT_TRUE(Call.UnboundDelegates.IsEmpty());

    // The same strictness applies one level down: an unknown member, a member of the wrong type,
    // an array in place of a struct, and a fraction in an integer map all fail.
    const TCHAR* const Bad[] = {
        TEXT("ContentTestLibrary.Keys Key={\"Nope\": 1}"), TEXT("ContentTestLibrary.Keys Key={\"Key\": 1}"),
        TEXT("ContentTestLibrary.Keys Key=[1]"),           TEXT("ContentTestLibrary.Keys Sizes={\"a\": 1.5}"),
        TEXT("ContentTestLibrary.Keys Ready=bound"),
    };
    for (const TCHAR* Text : Bad)
    {
        FContentCall Rejected;
        FString Error;
        EXPECT_FALSE(ParseContentCall(FString(Text), Rejected, Error))
            << ::testing::PrintToString(FString(Text));
        EXPECT_FALSE(Error.IsEmpty());
    }
}

namespace
{
struct FPrintCase
{
    // Index into the properties of Values, in declaration order.
    int32 Param;
    // Text to import; the next two fields are the expected compact JSON and the expected plain
    // text.
    const TCHAR* Given;
    const TCHAR* Json;
    const TCHAR* Plain;
};
} // namespace

TEST(ContentCallTest, PrintsEveryKindOfValueAsJsonAndAsText)
{
    // Plain text differs from JSON for a string, which loses its quotes and escapes, and for a
    // date, which shrinks to its ISO form. NaN has no JSON number, so it prints as null. Ticks are
    // 100 nanoseconds each, hence the seven zeros after the whole seconds. A map is read from an
    // object but printed as an array of pairs, in insertion order.
    const FPrintCase Cases[] = {
        {0, TEXT("\"a \\u0001\""), TEXT("\"a \\u0001\""), TEXT("a \u0001")},
        {1, TEXT("true"), TEXT("true"), TEXT("true")},
        {3, TEXT("-9223372036854775808"), TEXT("-9223372036854775808"), TEXT("-9223372036854775808")},
        {4, TEXT("nan"), TEXT("null"), TEXT("null")},
        {5, TEXT("2026-12-19T01:02:03"),
         TEXT("{\"ticks\":639332389230000000,\"iso\":\"2026-12-19T01:02:03.000\"}"),
         TEXT("2026-12-19T01:02:03.000")},
        {6, TEXT("[1,0.5,0,1]"), TEXT("[1,0.5,0,1]"), TEXT("[1,0.5,0,1]")},
        {7, TEXT("{\"b\": \"1\", \"a\": \"2\"}"), TEXT("[[\"b\",\"1\"],[\"a\",\"2\"]]"),
         TEXT("[[\"b\",\"1\"],[\"a\",\"2\"]]")},
        {8, TEXT("[\"x\",\"y y\"]"), TEXT("[\"x\",\"y y\"]"), TEXT("[\"x\",\"y y\"]")},
    };
    ProcessNewlyLoadedUObjects();
    const UFunction* Values = UContentTestLibrary::StaticClass()->FindFunctionByName(FString(TEXT("Values")));
    ASSERT_NE(Values, nullptr);
    for (const FPrintCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(FString(Case.Given)));
        // A new block for each case keeps values from an earlier case out of this one.
        FParmBlock Parms(Values);
        const FProperty& Property = *Values->GetProperties()[Case.Param];
        FString Error;
        // Stops the whole test on failure, as there would be no imported value to export.
        ASSERT_TRUE(
            PropertyValues::ImportText(Property, FString(Case.Given), Parms.GetValuePtr(&Property), Error))
            << ::testing::PrintToString(Error);
        EXPECT_EQ(WriteJsonCompact(PropertyValues::ExportJson(Property, Parms.GetValuePtr(&Property))),
                  FString(Case.Json));
        EXPECT_EQ(PropertyValues::ExportText(Property, Parms.GetValuePtr(&Property)), FString(Case.Plain));
    }
}

TEST(ContentCallTest, PrintsStructsByMemberAndDelegatesByWhatTheyName)
{
    ProcessNewlyLoadedUObjects();
    const UFunction* Keys = UContentTestLibrary::StaticClass()->FindFunctionByName(FString(TEXT("Keys")));
    ASSERT_NE(Keys, nullptr);
    FParmBlock Parms(Keys);
    Parms.Value<FContentTestKey>(0).Key = FString(TEXT("KEY-0"));
    // 0.25 is exact in binary, so the printed digits carry no rounding noise.
    Parms.Value<FContentTestKey>(0).ExpirationTime = 0.25f;
    const FProperty& Key = *Keys->GetProperties()[0];
    EXPECT_EQ(PropertyValues::ExportText(Key, Parms.GetValuePtr(&Key)),
              FString(TEXT("{\"Key\":\"KEY-0\",\"ExpirationTime\":0.25}")));

    const FProperty& Ready = *Keys->GetProperties()[2];
    // Nothing has been bound yet, and an unbound delegate prints as null.
    EXPECT_EQ(PropertyValues::ExportText(Ready, Parms.GetValuePtr(&Ready)), FString(TEXT("null")));
    // The class default object already exists, so it can serve as the target without creating an
    // object.
    UObject* Target = UContentTestLibrary::StaticClass()->GetDefaultObject();
    Parms.Value<FContentTestKeysCallback>(2).BindUFunction(Target, FString(TEXT("Keys")));
    EXPECT_EQ(PropertyValues::ExportText(Ready, Parms.GetValuePtr(&Ready)),
              TEXT("{\"object\":\"") + Target->GetPathName() + TEXT("\",\"function\":\"Keys\"}"));
}
