#include "Containers/StringConv.h"
#include "CypherelBPLibrary.h"
#include "Modules/ModuleManager.h"
#include "TimedKey.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
const EPropertyFlags Public = CPF_NativeAccessSpecifierPublic;
const EPropertyFlags Input = CPF_Parm | Public;
const EPropertyFlags Result = CPF_Parm | CPF_OutParm | CPF_ReturnParm | Public;
const EFunctionFlags Callable = FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_BlueprintCallable;

struct FParamCase
{
    const TCHAR* Name;
    const TCHAR* PropertyClass;
    const TCHAR* CppType;
    EPropertyFlags Flags;
};

void ExpectProperties(const UStruct& Struct, std::initializer_list<FParamCase> Expected)
{
    ASSERT_EQ(Struct.GetProperties().Num(), static_cast<int32>(Expected.size()));
    int32 Index = 0;
    for (const FParamCase& Case : Expected)
    {
        const FProperty* Property = Struct.GetProperties()[Index++].get();
        SCOPED_TRACE(StringConv::ToUtf8(Property->GetName()));
        EXPECT_EQ(Property->GetName(), FString(Case.Name));
        EXPECT_EQ(FString(Property->GetClassName()), FString(Case.PropertyClass));
        EXPECT_EQ(Property->GetCPPType(), FString(Case.CppType));
        EXPECT_EQ(Property->GetPropertyFlags(), Case.Flags);
        // Elements of a list carry the list's own name and no flags.
        if (const auto* Array = CastField<FArrayProperty>(Property))
        {
            EXPECT_EQ(Array->Inner->GetName(), Property->GetName());
            EXPECT_EQ(FString(Array->Inner->GetClassName()), FString(TEXT("FStrProperty")));
            EXPECT_EQ(Array->Inner->GetPropertyFlags(), CPF_None);
        }
    }
}

class CypherelRegistrationTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }
};

TEST_F(CypherelRegistrationTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    EXPECT_TRUE(FModuleManager::Get().GetRegisteredModuleNames().Contains(FString(TEXT("Cypherel"))));
    IModuleInterface* Module = FModuleManager::Get().LoadModule(FString(TEXT("Cypherel")));
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(dynamic_cast<FDefaultModuleImpl*>(Module), nullptr);
    EXPECT_FALSE(Module->IsGameModule());
}

TEST_F(CypherelRegistrationTest, ClassHoldsTheFiveOperationsInAlphabeticalOrder)
{
    UClass* Class = FindObject<UClass>(FString(TEXT("/Script/Cypherel.CypherelBPLibrary")));
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Class, UCypherelBPLibrary::StaticClass());
    EXPECT_EQ(Class->GetSuperClass(), UBlueprintFunctionLibrary::StaticClass());
    EXPECT_EQ(Class->ClassFlags, CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers);
    EXPECT_TRUE(Class->GetProperties().IsEmpty());

    const TCHAR* const Names[] = {TEXT("DecryptLink"), TEXT("EncryptLink"), TEXT("GenerateAccessKeys"),
                                  TEXT("GenerateTimedKeys"), TEXT("IsFileInUse")};
    ASSERT_EQ(Class->GetFunctions().Num(), 5);
    ASSERT_EQ(Class->GetNativeFunctionTable().Num(), 5);
    for (int32 Index = 0; Index < 5; ++Index)
    {
        EXPECT_EQ(Class->GetFunctions()[Index]->GetName(), FString(Names[Index]));
        EXPECT_EQ(Class->GetNativeFunctionTable()[Index].Name, FString(Names[Index]));
    }
    // The expiry handler is native only.
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("HandleTimedKeysExpired"))), nullptr);
}

TEST_F(CypherelRegistrationTest, OperationsCarryTheirFlagsAndParameterRecords)
{
    struct FFunctionCase
    {
        const TCHAR* Name;
        EFunctionFlags Flags;
        std::initializer_list<FParamCase> Params;
    };
    const FFunctionCase Cases[] = {
        {TEXT("DecryptLink"),
         Callable,
         {{TEXT("EncryptedLink"), TEXT("FStrProperty"), TEXT("FString"), Input},
          {TEXT("Key"), TEXT("FStrProperty"), TEXT("FString"), Input},
          {TEXT("ReturnValue"), TEXT("FStrProperty"), TEXT("FString"), Result}}},
        {TEXT("EncryptLink"),
         Callable,
         {{TEXT("Link"), TEXT("FStrProperty"), TEXT("FString"), Input},
          {TEXT("Key"), TEXT("FStrProperty"), TEXT("FString"), Input},
          {TEXT("ReturnValue"), TEXT("FStrProperty"), TEXT("FString"), Result}}},
        {TEXT("GenerateAccessKeys"),
         Callable,
         {{TEXT("NumberOfKeys"), TEXT("FIntProperty"), TEXT("int32"), Input},
          {TEXT("ReturnValue"), TEXT("FArrayProperty"), TEXT("TArray<FString>"), Result}}},
        {TEXT("GenerateTimedKeys"),
         Callable | FUNC_HasOutParms,
         {{TEXT("NumberOfKeys"), TEXT("FIntProperty"), TEXT("int32"), Input},
          {TEXT("ExpirationTime"), TEXT("FFloatProperty"), TEXT("float"), Input},
          {TEXT("GeneratedKeys"), TEXT("FArrayProperty"), TEXT("TArray<FString>"), Input | CPF_OutParm},
          {TEXT("OnKeysExpiredCallback"), TEXT("FDelegateProperty"), TEXT("FOnKeysExpired"), Input}}},
        {TEXT("IsFileInUse"),
         Callable,
         {{TEXT("FilePath"), TEXT("FStrProperty"), TEXT("FString"), Input},
          {TEXT("ReturnValue"), TEXT("FBoolProperty"), TEXT("bool"), Result}}},
    };
    for (const FFunctionCase& Case : Cases)
    {
        SCOPED_TRACE(StringConv::ToUtf8(FString(Case.Name)));
        const UFunction* Function = UCypherelBPLibrary::StaticClass()->FindFunctionByName(FString(Case.Name));
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Function->GetPathName(), TEXT("/Script/Cypherel.CypherelBPLibrary:") + FString(Case.Name));
        EXPECT_EQ(Function->FunctionFlags, Case.Flags);
        ExpectProperties(*Function, Case.Params);
    }
    const auto* Callback =
        CastField<FDelegateProperty>(UCypherelBPLibrary::StaticClass()
                                         ->FindFunctionByName(FString(TEXT("GenerateTimedKeys")))
                                         ->GetProperties()[3]
                                         .get());
    ASSERT_NE(Callback, nullptr);
    EXPECT_EQ(Callback->SignatureFunction, FOnKeysExpired::StaticSignature());
}

TEST_F(CypherelRegistrationTest, ExpirySignatureIsASingleCastDelegateOfThePackage)
{
    UPackage* Package = FindObject<UPackage>(FString(TEXT("/Script/Cypherel")));
    ASSERT_NE(Package, nullptr);
    EXPECT_TRUE(EnumHasAnyFlags(Package->GetPackageFlags(), PKG_CompiledIn));
    UFunction* Signature =
        FindObject<UFunction>(FString(TEXT("/Script/Cypherel.OnKeysExpired__DelegateSignature")));
    ASSERT_NE(Signature, nullptr);
    EXPECT_EQ(Signature, FOnKeysExpired::StaticSignature());
    EXPECT_EQ(Signature->GetOuter(), Package);
    EXPECT_EQ(Signature->FunctionFlags, FUNC_Public | FUNC_Delegate | FUNC_HasOutParms);
    EXPECT_EQ(Signature->GetReturnProperty(), nullptr);
    ExpectProperties(*Signature, {{TEXT("ExpiredKeys"), TEXT("FArrayProperty"), TEXT("TArray<FString>"),
                                   Input | CPF_OutParm | CPF_ReferenceParm | CPF_ConstParm}});
}

TEST_F(CypherelRegistrationTest, TimedKeyStructureShowsTwoReadOnlyMembers)
{
    UScriptStruct* Struct = FindObject<UScriptStruct>(FString(TEXT("/Script/Cypherel.TimedKey")));
    ASSERT_NE(Struct, nullptr);
    EXPECT_EQ(Struct, FTimedKey::StaticStruct());
    EXPECT_EQ(Struct->GetSuperStruct(), nullptr);
    EXPECT_EQ(Struct->GetPropertiesSize(), static_cast<int32>(sizeof(FTimedKey)));
    const EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly | Public;
    ExpectProperties(*Struct, {{TEXT("Key"), TEXT("FStrProperty"), TEXT("FString"), ReadOnly},
                               {TEXT("ExpirationTime"), TEXT("FFloatProperty"), TEXT("float"), ReadOnly}});
    // The third member is there, unreflected.
    EXPECT_GE(sizeof(FTimedKey), sizeof(FString) + sizeof(float) + 8);
}

TEST_F(CypherelRegistrationTest, TimedKeyStartsEmptyAndCopiesAllThreeMembers)
{
    const FTimedKey Fresh;
    EXPECT_TRUE(Fresh.Key.IsEmpty());
    EXPECT_EQ(Fresh.ExpirationTime, 0.f);
    EXPECT_FALSE(Fresh.TimerHandle.IsValid());

    // A real handle, so that the unreflected member has something to copy.
    FTimerManager Timers;
    FTimedKey Source;
    Source.Key = FString(TEXT("KEY-0-0123"));
    Source.ExpirationTime = 2.5f;
    Timers.SetTimer(Source.TimerHandle, FTimerDelegate::CreateLambda([] {}), 1.f, false);
    ASSERT_TRUE(Source.TimerHandle.IsValid());

    // By the structure's own operations, as the reflection system copies it.
    UScriptStruct* Struct = FTimedKey::StaticStruct();
    alignas(FTimedKey) unsigned char Storage[sizeof(FTimedKey)];
    Struct->GetOps().Construct(Storage);
    auto* Copy = reinterpret_cast<FTimedKey*>(Storage);
    EXPECT_FALSE(Copy->TimerHandle.IsValid());
    Struct->GetOps().Copy(Storage, &Source);
    EXPECT_EQ(Copy->Key, Source.Key);
    EXPECT_EQ(Copy->ExpirationTime, Source.ExpirationTime);
    EXPECT_EQ(Copy->TimerHandle, Source.TimerHandle);
    Struct->GetOps().Destruct(Storage);

    const FTimedKey Constructed(Source);
    EXPECT_EQ(Constructed.TimerHandle, Source.TimerHandle);
    EXPECT_EQ(Constructed.Key, Source.Key);
}
} // namespace
