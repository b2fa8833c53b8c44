/*
 * Checks that a call made through a function's reflected description behaves like the direct C++
 * call. The test library's functions cover inputs, outputs, returned values, containers, a struct
 * and a delegate, and several tests run both ways and compare. Handlers store what they receive in
 * Heard on their own object, so a test can see that the call arrived, and with what.
 */
#include "UObject/ReflectedCall.h"
#include "UObject/ReflectionBuilder.h"

#include <gtest/gtest.h>

// Operations with every kind of value the libraries pass: 64-bit integers, dates, string maps with
// integer values, string lists, a struct of a module's own and a single-cast delegate whose parameter
// is a string list.
DECLARE_DYNAMIC_DELEGATE_OneParam(FCallTestKeysReady, const TArray<FString>&, Keys);

struct FCallTestKey
{
    DECLARE_USTRUCT(FCallTestKey)
    FString Key;
    float ExpirationTime = 0.f;
    // Not registered with the struct's other members below, so it comes through a reflected call
    // only if the whole struct is copied by its own C++ copy.
    int64 Unreflected = 0;
    // Compares Unreflected as well, so comparing two keys also notices a lost unreflected member.
    bool operator==(const FCallTestKey&) const = default;
};

class UCallTestLibrary : public UObject
{
    DECLARE_UCLASS(UCallTestLibrary, UObject)
public:
    // Writes its outputs only for a non-empty path, so that an unwritten output can be seen.
    static bool Stat(const FString& Path, int64& Size, FDateTime& Modified)
    {
        if (Path.IsEmpty())
        {
            return false;
        }
        Size = Path.Len();
        // The added 1000 keeps the two outputs apart: for "abc" Size is 3 and Modified has 1003
        // ticks, so a swap would show.
        Modified = FDateTime(1000 + Path.Len());
        return true;
    }
    static TMap<FString, int64> Sizes(const TArray<FString>& Paths, const FDateTime& After)
    {
        TMap<FString, int64> Result;
        for (const FString& Path : Paths)
        {
            // With a date of 100 ticks, "bcd" gives 103 and "A" gives 101, so both arguments leave
            // a mark on the result.
            Result.Add(Path, Path.Len() + After.GetTicks());
        }
        return Result;
    }
    static FCallTestKey Renew(FCallTestKey Key, float Seconds)
    {
        // Key is a copy, so the caller's key keeps its values and can be used again for the direct
        // call.
        Key.ExpirationTime += Seconds;
        Key.Unreflected += 1;
        return Key;
    }
    static void MakeKeys(int32 Count, TArray<FString>& Keys, FCallTestKeysReady Ready)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            // Appends without clearing, so entries the caller already had stay in front of the new
            // ones.
            Keys.Add(FString::Printf(TEXT("KEY-%d"), Index));
        }
        // Runs before MakeKeys returns, with the list already complete.
        Ready.ExecuteIfBound(Keys);
    }

    void OnKeys(const TArray<FString>& Keys) { Heard.Add(Keys); }
    int32 Remember(const FString& Text)
    {
        Heard.Add({Text});
        return Heard.Num();
    }
    TArray<TArray<FString>> Heard;
};

IMPLEMENT_UPACKAGE(CallTest, "/Script/CallTest")
{
    Builder.DelegateSignature<FCallTestKeysReady>();
}

IMPLEMENT_USTRUCT(FCallTestKey, "/Script/CallTest")
{
    REFLECT_MEMBER(Key, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    REFLECT_MEMBER(ExpirationTime, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

IMPLEMENT_UCLASS(UCallTestLibrary, "/Script/CallTest", CLASS_Native)
{
    // The names follow the order of the C++ parameters, outputs included; the return value gets
    // none here.
    REFLECT_FUNCTION(Stat, FUNC_BlueprintCallable, TEXT("Path"), TEXT("Size"), TEXT("Modified"));
    REFLECT_FUNCTION(Sizes, FUNC_BlueprintCallable, TEXT("Paths"), TEXT("After"));
    REFLECT_FUNCTION(Renew, FUNC_BlueprintCallable, TEXT("Key"), TEXT("Seconds"));
    REFLECT_FUNCTION(MakeKeys, FUNC_BlueprintCallable, TEXT("Count"), TEXT("Keys"), TEXT("Ready"));
    REFLECT_FUNCTION(OnKeys, FUNC_None, TEXT("Keys"));
    REFLECT_FUNCTION(Remember, FUNC_None, TEXT("Text"));
}

namespace
{
// Pairs a label for failure messages with a callable of exactly the given function type.
template <typename FunctionType>
struct TRoute
{
    const char* Name;
    FunctionType Call;
};

// The direct and the reflected call have the same signature, so one table holds both.
const TRoute<decltype(&UCallTestLibrary::Stat)> StatRoutes[] = {
    {"direct", &UCallTestLibrary::Stat},
    {"reflected", CallReflected<&UCallTestLibrary::Stat>},
};
} // namespace

TEST(ReflectedCallTest, OutputsComeBackAndUnwrittenOutputsKeepTheCallersValues)
{
    for (const auto& Route : StatRoutes)
    {
        SCOPED_TRACE(Route.Name);
        // Neither -7 nor 5 is a value Stat could write, since a length is not negative and its
        // dates start at 1000, so an untouched output can be told from a written one.
        int64 Size = -7;
        FDateTime Modified(5);
        EXPECT_TRUE(Route.Call(FString(TEXT("abc")), Size, Modified));
        EXPECT_EQ(Size, 3);
        EXPECT_EQ(Modified.GetTicks(), 1003);

        // The first call left 3 and 1003 here, so the starting values are set again before the
        // call that writes nothing.
        Size = -7;
        Modified = FDateTime(5);
        EXPECT_FALSE(Route.Call(FString(), Size, Modified));
        EXPECT_EQ(Size, -7);
        EXPECT_EQ(Modified.GetTicks(), 5);
    }
}

TEST(ReflectedCallTest, ContainersDatesAndStructsPassBothWays)
{
    // "a" and "A" differ only in case and count as one map key, so three paths give two entries.
    const TArray<FString> Paths{FString(TEXT("a")), FString(TEXT("bcd")), FString(TEXT("A"))};
    const TMap<FString, int64> Sizes = CallReflected<&UCallTestLibrary::Sizes>(Paths, FDateTime(100));
    EXPECT_EQ(Sizes, UCallTestLibrary::Sizes(Paths, FDateTime(100)));
    // The map's own rule holds through the block: "A" replaced "a" in place.
    ASSERT_EQ(Sizes.Num(), 2);
    EXPECT_EQ(Sizes.begin()->Key, FString(TEXT("A")));

    FCallTestKey Key;
    Key.Key = FString(TEXT("KEY-0"));
    Key.ExpirationTime = 1.5f;
    Key.Unreflected = 41;
    // Expected are 1.5 + 2 = 3.5 for the time and 41 + 1 = 42 for the unreflected counter.
    const FCallTestKey Renewed = CallReflected<&UCallTestLibrary::Renew>(Key, 2.f);
    EXPECT_EQ(Renewed, UCallTestLibrary::Renew(Key, 2.f));
    // The struct's own copy carries the member that reflection does not see.
    EXPECT_EQ(Renewed.Unreflected, 42);
}

TEST(ReflectedCallTest, ADelegateParameterReachesItsHandlerWithTheList)
{
    UCallTestLibrary* Listener = NewObject<UCallTestLibrary>();
    // The delegate does not keep its target alive, so the root holds the listener while the test
    // uses it.
    Listener->AddToRoot();
    FCallTestKeysReady Ready;
    Ready.BindUFunction(Listener, FString(TEXT("OnKeys")));
    TArray<FString> Keys{FString(TEXT("kept"))};
    CallReflected<&UCallTestLibrary::MakeKeys>(2, Keys, Ready);
    const TArray<FString> Expected{FString(TEXT("kept")), FString(TEXT("KEY-0")), FString(TEXT("KEY-1"))};
    EXPECT_EQ(Keys, Expected);
    // One call with three entries: the handler gets the caller's "kept" as well as the two keys
    // added during the call.
    ASSERT_EQ(Listener->Heard.Num(), 1);
    EXPECT_EQ(Listener->Heard[0], Expected);

    // An unbound delegate is passed on unbound.
    TArray<FString> Alone;
    CallReflected<&UCallTestLibrary::MakeKeys>(1, Alone, FCallTestKeysReady());
    EXPECT_EQ(Alone.Num(), 1);
    // Still 1 from the bound call, so the unbound delegate reached no one while the list was
    // filled all the same.
    EXPECT_EQ(Listener->Heard.Num(), 1);
    Listener->RemoveFromRoot();
}

TEST(ReflectedCallTest, MemberFunctionsRunOnTheGivenObject)
{
    UCallTestLibrary* Object = NewObject<UCallTestLibrary>();
    // The result is the number of texts this object has heard, so 1 and then 2 show that both
    // calls ran on the same instance.
    EXPECT_EQ(CallReflected<&UCallTestLibrary::Remember>(Object, FString(TEXT("one"))), 1);
    EXPECT_EQ(CallReflected<&UCallTestLibrary::Remember>(Object, FString(TEXT("two"))), 2);
    ASSERT_EQ(Object->Heard.Num(), 2);
    EXPECT_EQ(Object->Heard[1][0], FString(TEXT("two")));
}

TEST(ReflectedCallTest, TheSignatureOfADelegateWithAListIsASingleCastWithOutParameters)
{
    // Processes the registrations first, so that the package has been built before its signature
    // is read.
    ProcessNewlyLoadedUObjects();
    const UFunction* Signature = FCallTestKeysReady::StaticSignature();
    ASSERT_NE(Signature, nullptr);
    // The list is a const reference, which counts as an output parameter here and so brings
    // FUNC_HasOutParms with it.
    EXPECT_EQ(Signature->FunctionFlags, FUNC_Delegate | FUNC_Public | FUNC_HasOutParms);
    ASSERT_EQ(Signature->NumParms(), 1);
    const auto* Keys = CastField<FArrayProperty>(Signature->GetProperties()[0].get());
    ASSERT_NE(Keys, nullptr);
    EXPECT_EQ(Keys->GetPropertyFlags(),
              CPF_ConstParm | CPF_Parm | CPF_OutParm | CPF_ReferenceParm | CPF_NativeAccessSpecifierPublic);
    // The element property takes the parameter's name but none of its flags; those sit on the
    // array alone.
    EXPECT_EQ(Keys->Inner->GetName(), FString(TEXT("Keys")));
    EXPECT_EQ(Keys->Inner->GetPropertyFlags(), CPF_None);
    EXPECT_TRUE(TPropertyTypeTraits<TArray<FString>>::Describes(*Keys));
    // The element type is part of the match, so an array of strings is not accepted as an array of
    // integers.
    EXPECT_FALSE(TPropertyTypeTraits<TArray<int64>>::Describes(*Keys));
}
