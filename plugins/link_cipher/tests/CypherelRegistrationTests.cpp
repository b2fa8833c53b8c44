/*
 * Compares what the module registers with a hand-written table of its package: the delegate
 * signature, the structure, and the library class with its functions, parameters and flags.
 * Further tests cover what names and flags cannot show: that a record found by its path is the
 * same object the C++ type returns, and that the callback parameter refers to the package's own
 * signature. The last test constructs and copies an FTimedKey through the structure's operations,
 * which must also carry the timer handle that has no property record.
 */
#include "CypherelBPLibrary.h"
#include "TestSupport/RegistryExpectations.h"
#include "TimedKey.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
using namespace RegistryRows;

// TimedKey.cpp passes just the two blueprint flags; the public access flag is expected in the
// finished record as well.
const EPropertyFlags ReadOnlyMember =
    CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_NativeAccessSpecifierPublic;

// Alphabetical, as the class registers them; only the timed keys have an output besides the result.
const FExpectedPackage Cypherel{
    TEXT("/Script/Cypherel"),
    {
        {TEXT("OnKeysExpired__DelegateSignature"),
         Signature | FUNC_HasOutParms,
         {{TEXT("ExpiredKeys"), TEXT("TArray<FString>"), ConstRef}}},
    },
    {
        {TEXT("TimedKey"),
         {{TEXT("Key"), TEXT("FString"), ReadOnlyMember},
          {TEXT("ExpirationTime"), TEXT("float"), ReadOnlyMember}}},
    },
    {
        {TEXT("CypherelBPLibrary"),
         TEXT("/Script/Engine.BlueprintFunctionLibrary"),
         CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers,
         {
             {TEXT("DecryptLink"),
              Callable,
              {In(TEXT("EncryptedLink"), TEXT("FString")), In(TEXT("Key"), TEXT("FString")),
               Returns(TEXT("FString"))}},
             {TEXT("EncryptLink"),
              Callable,
              {In(TEXT("Link"), TEXT("FString")), In(TEXT("Key"), TEXT("FString")),
               Returns(TEXT("FString"))}},
             {TEXT("GenerateAccessKeys"),
              Callable,
              {In(TEXT("NumberOfKeys"), TEXT("int32")), Returns(TEXT("TArray<FString>"))}},
             {TEXT("GenerateTimedKeys"),
              Callable | FUNC_HasOutParms,
              {In(TEXT("NumberOfKeys"), TEXT("int32")),
               In(TEXT("ExpirationTime"), TEXT("float")),
               {TEXT("GeneratedKeys"), TEXT("TArray<FString>"), Output},
               In(TEXT("OnKeysExpiredCallback"), TEXT("FOnKeysExpired"))}},
             {TEXT("IsFileInUse"), Callable, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("bool"))}},
         }},
    }};

TEST(CypherelRegistrationTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    ExpectDefaultStaticModule(TEXT("Cypherel"));
}

TEST(CypherelRegistrationTest, PackageHoldsTheSignatureTheStructureAndTheLibraryAsListed)
{
    ExpectPackageMatches(Cypherel);
}

TEST(CypherelRegistrationTest, ReflectionRecordsAreTheTypesTheModuleDeclares)
{
    // Registers whatever is still pending, so that the lookups by path below do not depend on
    // another test having run first.
    ProcessNewlyLoadedUObjects();
    UPackage* Package = FindObject<UPackage>(FString(TEXT("/Script/Cypherel")));
    ASSERT_NE(Package, nullptr);
    EXPECT_TRUE(EnumHasAnyFlags(Package->GetPackageFlags(), PKG_CompiledIn));
    // Compares addresses: the path and StaticClass must lead to one record, not to two of the same
    // name.
    EXPECT_EQ(FindObject<UClass>(FString(TEXT("/Script/Cypherel.CypherelBPLibrary"))),
              UCypherelBPLibrary::StaticClass());
    EXPECT_EQ(FindObject<UScriptStruct>(FString(TEXT("/Script/Cypherel.TimedKey"))),
              FTimedKey::StaticStruct());
    // The signature is the package's own: it is declared at file scope.
    UFunction* Signature =
        FindObject<UFunction>(FString(TEXT("/Script/Cypherel.OnKeysExpired__DelegateSignature")));
    ASSERT_NE(Signature, nullptr);
    EXPECT_EQ(Signature, FOnKeysExpired::StaticSignature());
    EXPECT_EQ(Signature->GetOuter(), Package);
    EXPECT_EQ(Signature->GetReturnProperty(), nullptr);
    const UFunction* Generate =
        UCypherelBPLibrary::StaticClass()->FindFunctionByName(FString(TEXT("GenerateTimedKeys")));
    ASSERT_NE(Generate, nullptr);
    // Properties stand in declared order, so index 3 is OnKeysExpiredCallback, after NumberOfKeys,
    // ExpirationTime and GeneratedKeys. The cast gives null for a property of another kind, hence
    // the assertion before its use.
    const auto* Callback = CastField<FDelegateProperty>(Generate->GetProperties()[3].get());
    ASSERT_NE(Callback, nullptr);
    EXPECT_EQ(Callback->SignatureFunction, Signature);
    // Elements of the lists carry the list's own name and no flags.
    for (const FProperty* List : {Signature->GetProperties()[0].get(), Generate->GetProperties()[2].get()})
    {
        // Index 0 of the signature is ExpiredKeys and index 2 of the function is GeneratedKeys;
        // both must be array properties with an element property inside.
        const auto* Array = CastField<FArrayProperty>(List);
        ASSERT_NE(Array, nullptr);
        EXPECT_EQ(Array->Inner->GetName(), List->GetName());
        EXPECT_EQ(Array->Inner->GetPropertyFlags(), CPF_None);
    }
    // The expiry handler is native only.
    EXPECT_EQ(UCypherelBPLibrary::StaticClass()->FindFunctionByName(FString(TEXT("HandleTimedKeysExpired"))),
              nullptr);
}

TEST(CypherelRegistrationTest, TimedKeyStartsEmptyAndCopiesAllThreeMembers)
{
    const FTimedKey Fresh;
    EXPECT_TRUE(Fresh.Key.IsEmpty());
    EXPECT_EQ(Fresh.ExpirationTime, 0.f);
    EXPECT_FALSE(Fresh.TimerHandle.IsValid());
    // The third member is there, unreflected, and the structure is laid out with it.
    EXPECT_EQ(FTimedKey::StaticStruct()->GetPropertiesSize(), static_cast<int32>(sizeof(FTimedKey)));
    // A lower bound, since alignment may add padding between the float and the 8 bytes of the
    // handle.
    EXPECT_GE(sizeof(FTimedKey), sizeof(FString) + sizeof(float) + 8);

    // A real handle, so that the unreflected member has something to copy.
    FTimerManager Timers;
    FTimedKey Source;
    Source.Key = FString(TEXT("KEY-0-0123"));
    Source.ExpirationTime = 2.5f;
    // The manager is never ticked, so the lambda does not run; the call is needed for the valid
    // handle it leaves in Source.
    Timers.SetTimer(Source.TimerHandle, FTimerDelegate::CreateLambda([] {}), 1.f, false);
    ASSERT_TRUE(Source.TimerHandle.IsValid());

    // By the structure's own operations, as the reflection system constructs and copies it.
    const FStructOps& Ops = FTimedKey::StaticStruct()->GetOps();
    // Raw bytes with the structure's alignment: no FTimedKey exists here until Construct has run,
    // so nothing may be read through Copy before that.
    alignas(FTimedKey) unsigned char Storage[sizeof(FTimedKey)];
    Ops.Construct(Storage);
    auto* Copy = reinterpret_cast<FTimedKey*>(Storage);
    EXPECT_TRUE(Copy->Key.IsEmpty());
    EXPECT_EQ(Copy->ExpirationTime, 0.f);
    EXPECT_FALSE(Copy->TimerHandle.IsValid());
    // The destination comes first, then the source. The handle must arrive along with the two
    // reflected members, though no property describes it.
    Ops.Copy(Storage, &Source);
    EXPECT_EQ(Copy->Key, Source.Key);
    EXPECT_EQ(Copy->ExpirationTime, Source.ExpirationTime);
    EXPECT_EQ(Copy->TimerHandle, Source.TimerHandle);
    // A byte array has no destructor that would release the copied string, so the structure is
    // ended by hand. The checks since Construct are all EXPECT, which carry on after a failure, so
    // this line is reached either way.
    Ops.Destruct(Storage);
}
} // namespace
