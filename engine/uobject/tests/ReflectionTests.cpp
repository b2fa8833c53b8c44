/*
 * Tests reflection from registered declarations to live calls: look-up by path, the flags derived
 * from C++ signatures, ProcessEvent, delegates, garbage collection and object naming. UTestLibrary
 * supplies static functions with varied parameter kinds, and UTestListener supplies handlers that
 * log what they receive. The classes and the event log last for the whole process, so a test that
 * reads the log empties it first. Listeners that must outlive a collection are rooted by the test
 * and unrooted at its end.
 */
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// A small package that exercises every parameter kind the libraries use.
DECLARE_DYNAMIC_DELEGATE_TwoParams(FTestReport, bool, bOk, const FString&, Text);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTestEvent, int32, Value);

struct FTestPair
{
    DECLARE_USTRUCT(FTestPair)
    FString Key;
    // Second member, so it has index 1 in the struct's properties; the last test compares its
    // offset there.
    float Weight = 0.f;
};

class UTestLibrary : public UObject
{
    DECLARE_UCLASS(UTestLibrary, UObject)
public:
    static FString Echo(const FString& Text) { return Text + TEXT("!"); }
    static bool Split(const FString& Text, int64& Length, FDateTime& Stamp)
    {
        // Leaves both outputs untouched, which lets the tests check that the caller's values
        // survive.
        if (Text.IsEmpty())
        {
            return false;
        }
        Length = Text.Len();
        Stamp = FDateTime(42);
        return true;
    }
    static int32 Count(const TMap<FString, FString>& Data, const FDateTime& After,
                       const TArray<FString>& List)
    {
        // One number covers all three inputs: one map entry, one list entry and a date of 10 ticks
        // give 12. The cast narrows 64-bit ticks, so it suits only small dates.
        return Data.Num() + List.Num() + static_cast<int32>(After.GetTicks());
    }
    static void Report(const FString& Text, const FTestReport& Callback)
    {
        // Does nothing when the callback is unbound, its object is gone or the function is
        // missing.
        Callback.ExecuteIfBound(true, Text);
    }
    static TMap<FString, int64> Sizes() { return {}; }
    static FLinearColor Color(FLinearColor In) { return In; }
};

class UTestListener : public UObject
{
    DECLARE_UCLASS(UTestListener, UObject)
public:
    void OnReport(bool bOk, const FString& Text)
    {
        // The flag is written as a digit, so a report of "hi" with true is heard as "hi:1".
        Heard.Add(FString::Printf(TEXT("%s:%d"), Text, bOk ? 1 : 0));
    }
    void OnEvent(int32 Value)
    {
        Heard.Add(FString::Printf(TEXT("event %d"), Value));
        // Also goes to the shared log with the listener's tag, such as "first:7", because Heard
        // alone cannot show which object was called before another.
        EventLog().Add(FString::Printf(TEXT("%s:%d"), Tag, Value));
    }
    // Every listener's events in the order they came, to show the order across objects.
    static TArray<FString>& EventLog()
    {
        // Lives as long as the process, so entries from earlier broadcasts remain until someone
        // empties it.
        static TArray<FString> Log;
        return Log;
    }
    FString Tag;
    TArray<FString> Heard;
    // A raw pointer that keeps its target alive only because it is registered as a property below.
    UTestListener* Friend = nullptr;
    FTestEvent Changed;
};

IMPLEMENT_UPACKAGE(ReflectionTest, "/Script/ReflectionTest")
{
    Builder.DelegateSignature<FTestReport>();
    Builder.DelegateSignature<FTestEvent>();
}

IMPLEMENT_USTRUCT(FTestPair, "/Script/ReflectionTest")
{
    REFLECT_MEMBER(Key, CPF_BlueprintVisible);
    REFLECT_MEMBER(Weight, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

IMPLEMENT_UCLASS(UTestLibrary, "/Script/ReflectionTest", CLASS_Native | CLASS_MatchedSerializers)
{
    // The order of these lines is the order of the class's function list and native table, which a
    // test below compares entry by entry.
    REFLECT_FUNCTION(Echo, FUNC_BlueprintCallable | FUNC_BlueprintPure, TEXT("Text"));
    REFLECT_FUNCTION(Split, FUNC_BlueprintCallable, TEXT("Text"), TEXT("Length"), TEXT("Stamp"));
    REFLECT_FUNCTION(Count, FUNC_BlueprintCallable, TEXT("Data"), TEXT("After"), TEXT("List"));
    REFLECT_FUNCTION(Report, FUNC_BlueprintCallable, TEXT("Text"), TEXT("Callback"));
    REFLECT_FUNCTION(Sizes, FUNC_BlueprintCallable);
    REFLECT_FUNCTION(Color, FUNC_BlueprintCallable, TEXT("In"));
}

IMPLEMENT_UCLASS(UTestListener, "/Script/ReflectionTest", CLASS_Native)
{
    // Delegates find their handlers by these registered names, so a handler that is not listed
    // here could not be bound.
    REFLECT_FUNCTION(OnReport, FUNC_None, TEXT("bOk"), TEXT("Text"));
    REFLECT_FUNCTION(OnEvent, FUNC_None, TEXT("Value"));
    // Lets the collector follow the pointer; without it a friend that only this object refers to
    // would be destroyed.
    REFLECT_PROPERTY(Friend, CPF_None);
    // CPF_InstancedReference on this property is also what gives the class
    // CLASS_HasInstancedReference, which is not passed to the macro above.
    REFLECT_PROPERTY(Changed, CPF_BlueprintAssignable | CPF_InstancedReference);
}

namespace
{
const EPropertyFlags Public = CPF_NativeAccessSpecifierPublic;

// One expected parameter. Index counts through the function's properties with the return value
// last, so for Echo 0 is Text and 1 is ReturnValue.
struct FParamCase
{
    const TCHAR* Function;
    int32 Index;
    const TCHAR* Name;
    const TCHAR* PropertyClass;
    EPropertyFlags Flags;
};
} // namespace

TEST(ReflectionTest, FindsClassesStructsAndSignaturesByPath)
{
    ProcessNewlyLoadedUObjects();
    // The reflected name drops the C++ prefix: UTestLibrary is found as TestLibrary and FTestPair
    // as TestPair.
    EXPECT_EQ(FindObject<UClass>(FString(TEXT("/Script/ReflectionTest.TestLibrary"))),
              UTestLibrary::StaticClass());
    EXPECT_EQ(FindObject<UScriptStruct>(FString(TEXT("/Script/ReflectionTest.TestPair"))),
              FTestPair::StaticStruct());
    // A delegate's signature is a function placed directly in the package, named after the
    // delegate without its F and with a fixed suffix.
    UFunction* Signature =
        FindObject<UFunction>(FString(TEXT("/Script/ReflectionTest.TestReport__DelegateSignature")));
    ASSERT_NE(Signature, nullptr);
    // No FUNC_HasOutParms, although Text is a const reference: a const string reference is
    // described like a plain value.
    EXPECT_EQ(Signature->FunctionFlags, FUNC_Delegate | FUNC_Public);
    UFunction* Multicast = FTestEvent::StaticSignature();
    EXPECT_EQ(Multicast->FunctionFlags, FUNC_Delegate | FUNC_Public | FUNC_MulticastDelegate);
    EXPECT_EQ(UTestLibrary::StaticClass()->GetSuperClass(), UObject::StaticClass());
    EXPECT_EQ(UTestLibrary::StaticClass()->GetPathName(),
              FString(TEXT("/Script/ReflectionTest.TestLibrary")));
    // A "." separates the package from the class, and a ":" separates the class from its function.
    EXPECT_EQ(UTestLibrary::StaticClass()->FindFunctionByName(FString(TEXT("Echo")))->GetPathName(),
              FString(TEXT("/Script/ReflectionTest.TestLibrary:Echo")));
}

TEST(ReflectionTest, ParameterFlagsFollowFromTheSignature)
{
    // Expected for const references to maps, structs, arrays and delegates. A const FString& is
    // the exception and has the flags of a value, as the first row shows.
    const EPropertyFlags ConstRef = CPF_Parm | CPF_OutParm | CPF_ReferenceParm | CPF_ConstParm | Public;
    const EPropertyFlags Return = CPF_Parm | CPF_OutParm | CPF_ReturnParm | Public;
    // A non-const reference such as Length is an output without CPF_ReferenceParm, while a const
    // reference carries CPF_OutParm, CPF_ReferenceParm and CPF_ConstParm together.
    const FParamCase Cases[] = {
        {TEXT("Echo"), 0, TEXT("Text"), TEXT("FStrProperty"), CPF_Parm | Public},
        {TEXT("Echo"), 1, TEXT("ReturnValue"), TEXT("FStrProperty"), Return},
        {TEXT("Split"), 1, TEXT("Length"), TEXT("FInt64Property"), CPF_Parm | CPF_OutParm | Public},
        {TEXT("Split"), 2, TEXT("Stamp"), TEXT("FStructProperty"), CPF_Parm | CPF_OutParm | Public},
        {TEXT("Split"), 3, TEXT("ReturnValue"), TEXT("FBoolProperty"), Return},
        {TEXT("Count"), 0, TEXT("Data"), TEXT("FMapProperty"), ConstRef},
        {TEXT("Count"), 1, TEXT("After"), TEXT("FStructProperty"), ConstRef},
        {TEXT("Count"), 2, TEXT("List"), TEXT("FArrayProperty"), ConstRef},
        {TEXT("Report"), 1, TEXT("Callback"), TEXT("FDelegateProperty"), ConstRef},
        {TEXT("Sizes"), 0, TEXT("ReturnValue"), TEXT("FMapProperty"), Return},
        {TEXT("Color"), 0, TEXT("In"), TEXT("FStructProperty"), CPF_Parm | Public},
    };
    for (const FParamCase& Case : Cases)
    {
        const UFunction* Function = UTestLibrary::StaticClass()->FindFunctionByName(FString(Case.Function));
        // Stops at an unknown name, since the next line would read through the null pointer.
        ASSERT_NE(Function, nullptr);
        const FProperty* Property = Function->GetProperties()[Case.Index].get();
        EXPECT_EQ(Property->GetName(), FString(Case.Name));
        EXPECT_EQ(FString(Property->GetClassName()), FString(Case.PropertyClass));
        EXPECT_EQ(Property->GetPropertyFlags(), Case.Flags);
    }
    const UFunction* Sizes = UTestLibrary::StaticClass()->FindFunctionByName(FString(TEXT("Sizes")));
    const auto* Map = CastField<FMapProperty>(Sizes->GetReturnProperty());
    // The map property takes two inner properties: the value keeps the parameter's name and the
    // key adds "_Key" to it.
    EXPECT_EQ(Map->KeyProp->GetName(), FString(TEXT("ReturnValue_Key")));
    EXPECT_EQ(Map->ValueProp->GetName(), FString(TEXT("ReturnValue")));
    EXPECT_EQ(Map->GetCPPType(), FString(TEXT("TMap<FString,int64>")));
}

TEST(ReflectionTest, FunctionFlagsAndNativeTableOrder)
{
    const UClass* Class = UTestLibrary::StaticClass();
    // Only FUNC_BlueprintCallable is given at registration; the other four flags are added for a
    // public static C++ function.
    const EFunctionFlags Base = FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_BlueprintCallable;
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("Echo")))->FunctionFlags, Base | FUNC_BlueprintPure);
    // Length and Stamp are outputs. FUNC_HasDefaults is expected for Split and Color, which pass
    // structs, and not for Report, which passes none.
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("Split")))->FunctionFlags,
              Base | FUNC_HasOutParms | FUNC_HasDefaults);
    // The const reference to the delegate counts as an output, whereas the const string reference
    // of Echo does not.
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("Report")))->FunctionFlags, Base | FUNC_HasOutParms);
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("Color")))->FunctionFlags, Base | FUNC_HasDefaults);
    const TCHAR* Expected[] = {TEXT("Echo"),   TEXT("Split"), TEXT("Count"),
                               TEXT("Report"), TEXT("Sizes"), TEXT("Color")};
    // Asserted before the loop, which would otherwise index past the end of a shorter table.
    ASSERT_EQ(Class->GetNativeFunctionTable().Num(), 6);
    for (int32 Index = 0; Index < 6; ++Index)
    {
        EXPECT_EQ(Class->GetNativeFunctionTable()[Index].Name, FString(Expected[Index]));
        EXPECT_EQ(Class->GetFunctions()[Index]->GetName(), FString(Expected[Index]));
    }
    EXPECT_EQ(UTestListener::StaticClass()->ClassFlags, CLASS_Native | CLASS_HasInstancedReference);
}

TEST(ReflectionTest, ProcessEventPassesInputsOutputsAndResult)
{
    UClass* Class = UTestLibrary::StaticClass();
    UFunction* Split = Class->FindFunctionByName(FString(TEXT("Split")));
    {
        // Slots are reached by parameter index and must be read as the parameter's own type: for
        // Split 0 is Text, 1 Length, 2 Stamp and 3 the returned bool.
        FParmBlock Parms(Split);
        Parms.Value<FString>(0) = FString(TEXT("abc"));
        // A length cannot be negative, so reading 3 afterwards proves that the function wrote to
        // this slot.
        Parms.Value<int64>(1) = -7;
        // Split is static, so the default object serves merely as something to call it on.
        Class->GetDefaultObject()->ProcessEvent(Split, Parms.GetData());
        EXPECT_EQ(Parms.Value<int64>(1), 3);
        EXPECT_EQ(Parms.Value<FDateTime>(2).GetTicks(), 42);
        EXPECT_TRUE(Parms.Value<bool>(3));
    }
    {
        // An output the operation does not write keeps the caller's value.
        FParmBlock Parms(Split);
        // Slot 0 is left alone, so Text is empty and Split returns false before writing anything.
        Parms.Value<int64>(1) = -7;
        Parms.Value<FDateTime>(2) = FDateTime(5);
        Class->GetDefaultObject()->ProcessEvent(Split, Parms.GetData());
        EXPECT_EQ(Parms.Value<int64>(1), -7);
        EXPECT_EQ(Parms.Value<FDateTime>(2).GetTicks(), 5);
        EXPECT_FALSE(Parms.Value<bool>(3));
    }
    UFunction* Count = Class->FindFunctionByName(FString(TEXT("Count")));
    FParmBlock Parms(Count);
    Parms.Value<TMap<FString, FString>>(0).Add(FString(TEXT("a")), FString(TEXT("b")));
    Parms.Value<FDateTime>(1) = FDateTime(10);
    Parms.Value<TArray<FString>>(2).Add(FString(TEXT("x")));
    Class->GetDefaultObject()->ProcessEvent(Count, Parms.GetData());
    // 1 map entry + 1 list entry + 10 ticks = 12, read from slot 3, which follows the three
    // inputs.
    EXPECT_EQ(Parms.Value<int32>(3), 12);
}

TEST(ReflectionTest, SingleCastDelegateNeedsLiveObjectWithTheFunction)
{
    UTestListener* Listener = NewObject<UTestListener>();
    Listener->AddToRoot();
    FTestReport Callback;
    EXPECT_FALSE(Callback.IsBound());
    Callback.BindUFunction(Listener, FString(TEXT("OnReport")));
    EXPECT_TRUE(Callback.IsBound());
    UTestLibrary::Report(FString(TEXT("hi")), Callback);
    ASSERT_EQ(Listener->Heard.Num(), 1);
    EXPECT_EQ(Listener->Heard[0], FString(TEXT("hi:1")));

    FTestReport Missing;
    // Binding accepts a name that does not exist; the failure shows only in IsBound and in calls
    // that do nothing.
    Missing.BindUFunction(Listener, FString(TEXT("NoSuchFunction")));
    EXPECT_FALSE(Missing.IsBound());
    UTestLibrary::Report(FString(TEXT("lost")), Missing);
    EXPECT_EQ(Listener->Heard.Num(), 1);

    // A rooted object would be kept, so the root goes first; after the collection the Listener
    // pointer must not be used again.
    Listener->RemoveFromRoot();
    Listener->MarkAsGarbage();
    CollectGarbage();
    // The delegate holds its object weakly, so it reads null once the object is destroyed rather
    // than keeping an old address.
    EXPECT_EQ(Callback.GetUObject(), nullptr);
    EXPECT_FALSE(Callback.IsBound());
    UTestLibrary::Report(FString(TEXT("gone")), Callback); // must not touch the destroyed object
}

TEST(ReflectionTest, MulticastRunsLiveBindingsInOrder)
{
    UTestListener* First = NewObject<UTestListener>();
    UTestListener* Second = NewObject<UTestListener>();
    UTestListener* Gone = NewObject<UTestListener>();
    UTestListener* Owner = NewObject<UTestListener>();
    First->Tag = FString(TEXT("first"));
    Second->Tag = FString(TEXT("second"));
    Gone->Tag = FString(TEXT("gone"));
    // Rooting the four leaves the collection below nothing of this test to take except Gone, whose
    // root is removed first.
    for (UTestListener* Object : {First, Second, Gone, Owner})
    {
        Object->AddToRoot();
    }
    // Uses Add rather than AddUnique, so binding Second twice gives two entries and two calls.
    const auto Bind = [Owner](UTestListener* Target)
    {
        FScriptDelegate Delegate;
        Delegate.BindUFunction(Target, FString(TEXT("OnEvent")));
        Owner->Changed.Add(Delegate);
    };
    // Second is bound before First although it was created later, so the result shows binding
    // order and not creation order.
    Bind(Second);
    Bind(Gone);
    Bind(First);
    Bind(Second);
    Gone->RemoveFromRoot();
    Gone->MarkAsGarbage();
    CollectGarbage();

    // Entries left by other tests would otherwise come before the ones expected here.
    UTestListener::EventLog().Empty();
    Owner->Changed.Broadcast(7);
    // The bindings were second, gone, first, second; the destroyed one is skipped without stopping
    // those after it, which leaves three calls.
    const TArray<FString> Expected = {FString(TEXT("second:7")), FString(TEXT("first:7")),
                                      FString(TEXT("second:7"))};
    EXPECT_EQ(UTestListener::EventLog(), Expected);
    // Gone is missing from this list because it has already been destroyed.
    for (UTestListener* Object : {First, Second, Owner})
    {
        Object->RemoveFromRoot();
    }
}

TEST(ReflectionTest, GarbageCollectionKeepsWhatRootsReach)
{
    UTestListener* Root = NewObject<UTestListener>();
    Root->AddToRoot();
    Root->Friend = NewObject<UTestListener>();
    // Weak pointers let the test ask whether an object survived without keeping it alive or
    // touching freed memory.
    TWeakObjectPtr<UTestListener> Reached(Root->Friend);
    TWeakObjectPtr<UTestListener> Loose(NewObject<UTestListener>());
    CollectGarbage();
    EXPECT_TRUE(Reached.IsValid());
    // Nothing refers to this object except a weak pointer, so the first collection takes it.
    EXPECT_FALSE(Loose.IsValid());
    Root->RemoveFromRoot();
    CollectGarbage();
    // Friend was alive only through Root, so removing that one root lets both go.
    EXPECT_FALSE(Reached.IsValid());
    // Default objects are rooted when their class is finished, so the two collections above leave
    // them in place.
    EXPECT_NE(UTestLibrary::StaticClass()->GetDefaultObject(), nullptr);
}

TEST(ReflectionTest, NewObjectNamesAndPlacesObjects)
{
    UTestListener* Object = NewObject<UTestListener>();
    // With no outer given, the object goes into the transient package.
    EXPECT_EQ(Object->GetOuter(), GetTransientPackage());
    // With no name given, the object gets the class name, an underscore and a part that differs
    // between objects.
    EXPECT_TRUE(Object->GetName().StartsWith(FString(TEXT("TestListener_"))));
    EXPECT_TRUE(Object->IsA<UObject>());
    EXPECT_FALSE(Object->IsA<UTestLibrary>());
    UTestListener* Other = NewObject<UTestListener>();
    EXPECT_NE(Object->GetName(), Other->GetName());
    // Compares the reflected offset of Weight with the compiler's own, since a wrong one would
    // make reflected access read other memory.
    EXPECT_EQ(FTestPair::StaticStruct()->GetProperties()[1]->GetOffset(),
              static_cast<int32>(offsetof(FTestPair, Weight)));
}
