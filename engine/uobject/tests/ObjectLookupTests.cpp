/*
 * Tests finding objects by full path or by outer and name, and functions by name through a class
 * chain. Two small classes supply the functions, and the objects are created with chosen names,
 * mostly in the shared transient package. Objects passed to Keep are rooted until TearDown unroots
 * and collects them; the ones a test means to destroy are left out of Keep.
 */
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// Look-ups by path and by name must find exactly what a walk over every object comparing full paths
// would: the first created of equal paths, whatever characters the names hold, and nothing once it
// is gone.
class ULookupBase : public UObject
{
    DECLARE_UCLASS(ULookupBase, UObject)
public:
    static int32 Ping() { return 1; }
    static int32 Inherited() { return 2; }
};

class ULookupDerived : public ULookupBase
{
    DECLARE_UCLASS(ULookupDerived, ULookupBase)
public:
    // Hides the base's function of the same name, so a look-up on the derived class has two
    // candidates and must take the nearer one.
    static int32 Ping() { return 3; }
    UObject* Held = nullptr;
};

IMPLEMENT_UCLASS(ULookupBase, "/Script/ObjectLookupTest", CLASS_Native)
{
    // The order counts: the tests expect Ping at index 0 of the class's functions and Inherited at
    // index 1.
    REFLECT_FUNCTION(Ping, FUNC_BlueprintCallable);
    REFLECT_FUNCTION(Inherited, FUNC_BlueprintCallable);
}

IMPLEMENT_UCLASS(ULookupDerived, "/Script/ObjectLookupTest", CLASS_Native)
{
    REFLECT_FUNCTION(Ping, FUNC_BlueprintCallable);
    REFLECT_PROPERTY(Held, CPF_None);
}

namespace
{
FString S(const TCHAR* Text)
{
    return FString(Text);
}

ULookupDerived* Make(UObject* Outer, const TCHAR* Name)
{
    return NewObject<ULookupDerived>(Outer, ULookupDerived::StaticClass(), S(Name));
}

class ObjectLookupTest : public testing::Test
{
protected:
    // One collection after the loop destroys the kept objects, which would otherwise still be
    // found in the transient package by later tests.
    void TearDown() override
    {
        for (UObject* Object : Made)
        {
            Object->RemoveFromRoot();
            Object->MarkAsGarbage();
        }
        CollectGarbage();
    }
    // Kept through garbage collections until the test ends.
    ULookupDerived* Keep(ULookupDerived* Object)
    {
        // Made is a plain array that the collector does not follow, so the root is what keeps the
        // object alive.
        Object->AddToRoot();
        Made.Add(Object);
        return Object;
    }
    TArray<UObject*> Made;
};
} // namespace

TEST_F(ObjectLookupTest, PathsNameExactlyOneObjectWhateverItsNameHolds)
{
    UPackage* Transient = GetTransientPackage();
    // The name holds a separator: its path reads like an object b inside a, yet a look-up must
    // treat "a.b" as one name.
    ULookupDerived* Dotted = Keep(Make(Transient, TEXT("a.b")));
    ULookupDerived* Outer = Keep(Make(Transient, TEXT("outer")));
    ULookupDerived* Inner = Keep(Make(Outer, TEXT("inner")));
    // Holds both separators, three levels below the package, so the path cannot be split by simply
    // cutting at each "." or ":".
    ULookupDerived* Deep = Keep(Make(Inner, TEXT("x.y:z")));
    // Same path as Inner, created later: the earlier one is found.
    ULookupDerived* Shadow = Keep(Make(Transient, TEXT("outer:inner")));

    struct FCase
    {
        const TCHAR* Path;
        UObject* Expected;
    };
    const FCase Cases[] = {
        {TEXT("/Engine/Transient"), Transient},
        {TEXT("/Engine/Transient.a.b"), Dotted},
        {TEXT("/Engine/Transient.outer"), Outer},
        {TEXT("/Engine/Transient.outer:inner"), Inner},
        {TEXT("/Engine/Transient.outer:inner:x.y:z"), Deep},
        {TEXT("/Engine/Transient.outer.inner"), nullptr}, // "." only follows a package
        {TEXT("/Engine/Transient:outer"), nullptr},
        {TEXT("/Engine/Transient.a"), nullptr},
        {TEXT("/Engine/Transient.outer:"), nullptr},
        {TEXT(""), nullptr},
        {TEXT("/Script/ObjectLookupTest.LookupDerived"), ULookupDerived::StaticClass()},
        {TEXT("/Script/ObjectLookupTest.LookupDerived:Ping"),
         ULookupDerived::StaticClass()->GetFunctions()[0]},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&Case - Cases));
        EXPECT_EQ(StaticFindObject(S(Case.Path)), Case.Expected);
        if (Case.Expected != nullptr)
        {
            // Checks the way back too: the object found must give exactly the path it was searched
            // by.
            EXPECT_EQ(Case.Expected->GetPathName(), S(Case.Path));
        }
    }
    // By outer and name there is no ambiguity: Shadow sits directly in the package, while Inner
    // sits in Outer, although both have the same path.
    EXPECT_EQ(StaticFindObjectFast(Transient, S(TEXT("outer:inner"))), Shadow);
    EXPECT_EQ(StaticFindObjectFast(Outer, S(TEXT("inner"))), Inner);
    // Case counts in object names: "Inner" does not find "inner".
    EXPECT_EQ(StaticFindObjectFast(Outer, S(TEXT("Inner"))), nullptr);
    // With a null outer the search is for a top-level object, and a package's name is its whole
    // path.
    EXPECT_EQ(StaticFindObjectFast(nullptr, S(TEXT("/Engine/Transient"))), Transient);
}

TEST_F(ObjectLookupTest, DestroyedObjectsAreNoLongerFoundAndTheNextOfTheirNameIs)
{
    // Not kept, so that the collection below can destroy it while its twin survives.
    ULookupDerived* First = Make(GetTransientPackage(), TEXT("twin"));
    ULookupDerived* Second = Keep(Make(GetTransientPackage(), TEXT("twin")));
    const FString Path(TEXT("/Engine/Transient.twin"));
    EXPECT_EQ(StaticFindObject(Path), First);
    EXPECT_EQ(StaticFindObjectFast(GetTransientPackage(), S(TEXT("twin"))), First);

    First->MarkAsGarbage();
    CollectGarbage();
    // The path must now lead to the second twin; dropping the path together with the first object
    // would lose it.
    EXPECT_EQ(StaticFindObject(Path), Second);

    // A slot that is reused holds a new object, found under its own name only.
    ULookupDerived* Reused = Keep(Make(GetTransientPackage(), TEXT("other")));
    // Whether or not the new object took the freed slot, the old path must still lead to Second
    // and not to it.
    EXPECT_EQ(StaticFindObject(Path), Second);
    EXPECT_EQ(StaticFindObject(S(TEXT("/Engine/Transient.other"))), Reused);
}

TEST(ObjectLookupFunctionTest, FunctionsAreFoundOnTheClassFirstThenUpTheChain)
{
    UClass* Derived = ULookupDerived::StaticClass();
    UClass* Base = ULookupBase::StaticClass();
    EXPECT_EQ(Derived->FindFunctionByName(S(TEXT("Ping"))), Derived->GetFunctions()[0]);
    EXPECT_EQ(Base->FindFunctionByName(S(TEXT("Ping"))), Base->GetFunctions()[0]);
    // Derived does not declare Inherited, so the result is the base's own function object, the
    // second one registered there.
    EXPECT_EQ(Derived->FindFunctionByName(S(TEXT("Inherited"))), Base->GetFunctions()[1]);
    EXPECT_EQ(Derived->FindFunctionByName(S(TEXT("ping"))), nullptr);
    EXPECT_EQ(Derived->FindFunctionByName(S(TEXT("Missing"))), nullptr);
    EXPECT_EQ(Base->FindFunctionByName(S(TEXT("Held"))), nullptr);
}

TEST_F(ObjectLookupTest, ObjectsStayInCreationOrderWhenSlotsAreReused)
{
    CollectGarbage(); // so that only B goes in the collection below
    ULookupDerived* A = Keep(Make(GetTransientPackage(), TEXT("order_a")));
    ULookupDerived* B = Make(GetTransientPackage(), TEXT("order_b"));
    ULookupDerived* C = Keep(Make(GetTransientPackage(), TEXT("order_c")));
    // Counts A, B and C. Losing B and gaining D brings the total back to the same number.
    const int32 Before = GetNumLiveObjects();
    B->MarkAsGarbage();
    CollectGarbage();
    // D may take the slot B left between A and C, but it must still be listed after C because it
    // was created later.
    ULookupDerived* D = Keep(Make(GetTransientPackage(), TEXT("order_d")));
    EXPECT_EQ(GetNumLiveObjects(), Before);

    TArray<UObject*> Seen;
    for (UObject* Object : GetAllObjects())
    {
        // The list also holds classes, packages and default objects, so only the three of interest
        // are picked out, in the order met.
        if (Object == A || Object == C || Object == D)
        {
            Seen.Add(Object);
        }
    }
    ASSERT_EQ(Seen.Num(), 3);
    EXPECT_EQ(Seen[0], A);
    EXPECT_EQ(Seen[1], C);
    EXPECT_EQ(Seen[2], D);
    EXPECT_EQ(GetAllObjects().Num(), GetNumLiveObjects());
}
