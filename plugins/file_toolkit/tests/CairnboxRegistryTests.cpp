#include "CairnboxBPLibrary.h"
#include "CairnboxDelegates.h"
#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"
#include "RunFileWithOptionsAsyncAction.h"
#include "UObject/BaseStructures.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
const EPropertyFlags Public = CPF_NativeAccessSpecifierPublic;
const EPropertyFlags Input = CPF_Parm | Public;
const EPropertyFlags Result = CPF_Parm | CPF_OutParm | CPF_ReturnParm | Public;
// A constant reference to a map, struct, array or delegate: an input for blueprints.
const EPropertyFlags ConstRef = CPF_Parm | CPF_OutParm | CPF_ReferenceParm | CPF_ConstParm | Public;
const EFunctionFlags StaticCallable =
    FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_BlueprintCallable;

FString Name(const TCHAR* Text)
{
    return FString(Text);
}

TArray<FString> FunctionNames(const UClass* Class)
{
    TArray<FString> Names;
    for (const UFunction* Function : Class->GetFunctions())
    {
        Names.Add(Function->GetName());
    }
    return Names;
}

TArray<FString> NativeTableNames(const UClass* Class)
{
    TArray<FString> Names;
    for (const UClass::FNativeFunctionLookup& Entry : Class->GetNativeFunctionTable())
    {
        Names.Add(Entry.Name);
    }
    return Names;
}

struct FParamRow
{
    const TCHAR* Name;
    const TCHAR* Type;
    EPropertyFlags Flags;
};

struct FOperationRow
{
    UClass* Class;
    const TCHAR* Name;
    EFunctionFlags Flags;
    std::vector<FParamRow> Params;
};

// Every reflected operation of the package, in registration order within its class.
const std::vector<FOperationRow>& Operations()
{
    const TCHAR* const Str = TEXT("FStrProperty");
    const TCHAR* const Bool = TEXT("FBoolProperty");
    const TCHAR* const StrMap = TEXT("FMapProperty");
    UClass* const Library = UCairnboxBPLibrary::StaticClass();
    UClass* const Action = URunFileWithOptionsAsyncAction::StaticClass();
    static const std::vector<FOperationRow> Rows = {
        {Library,
         TEXT("CreateJsonFile"),
         StaticCallable | FUNC_HasOutParms,
         {{TEXT("FilePath"), Str, Input},
          {TEXT("Data"), StrMap, ConstRef},
          {TEXT("ReturnValue"), Bool, Result}}},
        {Library,
         TEXT("PrintMapContents"),
         StaticCallable | FUNC_HasDefaults,
         {{TEXT("MapToPrint"), StrMap, Input},
          {TEXT("TextColor"), TEXT("FStructProperty"), Input},
          {TEXT("DisplayTime"), TEXT("FFloatProperty"), Input}}},
        {Library,
         TEXT("ReadFileContent"),
         StaticCallable,
         {{TEXT("FilePath"), Str, Input}, {TEXT("ReturnValue"), Str, Result}}},
        {Library,
         TEXT("RunExeFile"),
         StaticCallable,
         {{TEXT("FilePath"), Str, Input}, {TEXT("ReturnValue"), Bool, Result}}},
        {Library,
         TEXT("RunFileWithOptions"),
         StaticCallable,
         {{TEXT("InFilePath"), Str, Input},
          {TEXT("InArguments"), Str, Input},
          {TEXT("InWithAdminRights"), Bool, Input},
          {TEXT("ReturnValue"), Bool, Result}}},
        {Action,
         TEXT("RunFileWithOptionsAsync"),
         StaticCallable,
         {{TEXT("InFilePath"), Str, Input},
          {TEXT("InArguments"), Str, Input},
          {TEXT("InWithAdminRights"), Bool, Input},
          {TEXT("ReturnValue"), TEXT("FObjectProperty"), Result}}},
    };
    return Rows;
}

TArray<FString> OperationNames(const UClass* Class)
{
    TArray<FString> Names;
    for (const FOperationRow& Row : Operations())
    {
        if (Row.Class == Class)
        {
            Names.Add(Name(Row.Name));
        }
    }
    return Names;
}

class CairnboxRegistryTest : public testing::Test
{
protected:
    void SetUp() override { ProcessNewlyLoadedUObjects(); }
};
} // namespace

TEST_F(CairnboxRegistryTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    FModuleManager& Manager = FModuleManager::Get();
    const TArray<FString> Registered = Manager.GetRegisteredModuleNames();
    EXPECT_NE(std::find(Registered.begin(), Registered.end(), Name(TEXT("Cairnbox"))), Registered.end());
    IModuleInterface* Module = Manager.LoadModule(Name(TEXT("Cairnbox")));
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(dynamic_cast<FDefaultModuleImpl*>(Module), nullptr);
    EXPECT_FALSE(Module->IsGameModule());
    EXPECT_NE(Manager.GetPrimaryGameModuleName(), Name(TEXT("Cairnbox")));
}

TEST_F(CairnboxRegistryTest, PackageHoldsBothSignaturesInOrderAndBothClasses)
{
    UPackage* Package = FindObject<UPackage>(Name(TEXT("/Script/Cairnbox")));
    ASSERT_NE(Package, nullptr);
    EXPECT_TRUE(EnumHasAnyFlags(Package->GetPackageFlags(), PKG_CompiledIn));

    TArray<FString> Signatures;
    TArray<FString> Classes;
    for (UObject* Object : GetAllObjects())
    {
        if (Object->GetOuter() != Package)
        {
            continue;
        }
        if (dynamic_cast<UClass*>(Object) != nullptr)
        {
            Classes.Add(Object->GetName());
        }
        else if (dynamic_cast<UFunction*>(Object) != nullptr)
        {
            Signatures.Add(Object->GetName());
        }
    }
    EXPECT_EQ(Signatures, (TArray<FString>{Name(TEXT("OnRunFileComplete__DelegateSignature")),
                                           Name(TEXT("RunFileCompletedDelegate__DelegateSignature"))}));
    std::sort(Classes.begin(), Classes.end());
    EXPECT_EQ(Classes, (TArray<FString>{Name(TEXT("CairnboxBPLibrary")),
                                        Name(TEXT("RunFileWithOptionsAsyncAction"))}));

    EXPECT_EQ(FindObject<UClass>(Name(TEXT("/Script/Cairnbox.CairnboxBPLibrary"))),
              UCairnboxBPLibrary::StaticClass());
    EXPECT_EQ(FindObject<UClass>(Name(TEXT("/Script/Cairnbox.RunFileWithOptionsAsyncAction"))),
              URunFileWithOptionsAsyncAction::StaticClass());
    EXPECT_EQ(FindObject<UFunction>(Name(TEXT("/Script/Cairnbox.OnRunFileComplete__DelegateSignature"))),
              FOnRunFileComplete::StaticSignature());
    EXPECT_EQ(
        FindObject<UFunction>(Name(TEXT("/Script/Cairnbox.RunFileCompletedDelegate__DelegateSignature"))),
        FRunFileCompletedDelegate::StaticSignature());
}

TEST_F(CairnboxRegistryTest, SignaturesArePublicMulticastDelegatesWithTheirParameters)
{
    struct FCase
    {
        UFunction* Signature;
        TArray<FString> ParamNames;
    };
    const FCase Cases[] = {
        {FOnRunFileComplete::StaticSignature(), {Name(TEXT("bSuccess"))}},
        {FRunFileCompletedDelegate::StaticSignature(), {Name(TEXT("Success")), Name(TEXT("Message"))}},
    };
    const TCHAR* const Types[] = {TEXT("FBoolProperty"), TEXT("FStrProperty")};
    for (const FCase& Case : Cases)
    {
        ASSERT_NE(Case.Signature, nullptr);
        SCOPED_TRACE(StringConv::ToUtf8(Case.Signature->GetName()));
        EXPECT_EQ(Case.Signature->FunctionFlags, FUNC_Delegate | FUNC_MulticastDelegate | FUNC_Public);
        EXPECT_EQ(Case.Signature->GetReturnProperty(), nullptr);
        ASSERT_EQ(Case.Signature->NumParms(), Case.ParamNames.Num());
        for (int32 Index = 0; Index < Case.ParamNames.Num(); ++Index)
        {
            const FProperty* Param = Case.Signature->GetProperties()[Index].get();
            EXPECT_EQ(Param->GetName(), Case.ParamNames[Index]);
            EXPECT_EQ(FString(Param->GetClassName()), FString(Types[Index]));
            EXPECT_EQ(Param->GetPropertyFlags(), Input);
        }
    }
    EXPECT_EQ(FOnRunFileComplete::StaticSignature()->GetProperties()[0]->GetSize(), 1);
}

TEST_F(CairnboxRegistryTest, ClassesHaveTheirBasesFlagsAndFunctionsInTableOrder)
{
    UClass* Library = UCairnboxBPLibrary::StaticClass();
    EXPECT_EQ(Library->GetName(), Name(TEXT("CairnboxBPLibrary")));
    EXPECT_EQ(Library->GetSuperClass(), UBlueprintFunctionLibrary::StaticClass());
    EXPECT_EQ(Library->ClassFlags, CLASS_Native | CLASS_MatchedSerializers);
    EXPECT_EQ(Library->GetProperties().Num(), 0);
    EXPECT_EQ(FunctionNames(Library), OperationNames(Library));
    EXPECT_EQ(NativeTableNames(Library), OperationNames(Library));

    UClass* Action = URunFileWithOptionsAsyncAction::StaticClass();
    EXPECT_EQ(Action->GetName(), Name(TEXT("RunFileWithOptionsAsyncAction")));
    EXPECT_EQ(Action->GetSuperClass(), UBlueprintAsyncActionBase::StaticClass());
    EXPECT_EQ(Action->ClassFlags, CLASS_Native | CLASS_MatchedSerializers | CLASS_HasInstancedReference);
    EXPECT_EQ(FunctionNames(Action), OperationNames(Action));
    EXPECT_EQ(NativeTableNames(Action), OperationNames(Action));
    // Content activates through the base class's reflected function.
    EXPECT_EQ(Action->FindFunctionByName(Name(TEXT("Activate")))->GetOuter(),
              UBlueprintAsyncActionBase::StaticClass());
}

TEST_F(CairnboxRegistryTest, EachOperationHasItsFlagsAndParametersWithTheirNamesTypesAndFlags)
{
    for (const FOperationRow& Row : Operations())
    {
        SCOPED_TRACE(StringConv::ToUtf8(Name(Row.Name)));
        const UFunction* Function = Row.Class->FindFunctionByName(Name(Row.Name));
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Function->FunctionFlags, Row.Flags);
        EXPECT_NE(Function->GetNativeFunc(), nullptr);
        ASSERT_EQ(Function->NumParms(), static_cast<int32>(Row.Params.size()));
        for (int32 Index = 0; Index < Function->NumParms(); ++Index)
        {
            const FParamRow& Expected = Row.Params[static_cast<size_t>(Index)];
            const FProperty* Param = Function->GetProperties()[Index].get();
            EXPECT_EQ(Param->GetName(), Name(Expected.Name));
            EXPECT_EQ(FString(Param->GetClassName()), Name(Expected.Type));
            EXPECT_EQ(Param->GetPropertyFlags(), Expected.Flags) << StringConv::ToUtf8(Param->GetName());
            if (CastField<FBoolProperty>(Param) != nullptr)
            {
                EXPECT_EQ(Param->GetSize(), 1);
            }
            // String maps name their key property "<name>_Key" and their value property "<name>".
            if (const FMapProperty* Map = CastField<FMapProperty>(Param))
            {
                EXPECT_EQ(Map->KeyProp->GetName(), Param->GetName() + TEXT("_Key"));
                EXPECT_EQ(Map->ValueProp->GetName(), Param->GetName());
                EXPECT_NE(CastField<FStrProperty>(Map->KeyProp.get()), nullptr);
                EXPECT_NE(CastField<FStrProperty>(Map->ValueProp.get()), nullptr);
            }
        }
        const bool bHasResult = !Row.Params.empty() && Row.Params.back().Flags == Result;
        EXPECT_EQ(Function->GetReturnProperty(),
                  bHasResult ? Function->GetProperties().Last().get() : nullptr);
    }
}

TEST_F(CairnboxRegistryTest, ColoursAreTheEngineLinearColourAndTheFactoryReturnsItsAction)
{
    const FStructProperty* Color =
        CastField<FStructProperty>(UCairnboxBPLibrary::StaticClass()
                                       ->FindFunctionByName(Name(TEXT("PrintMapContents")))
                                       ->GetProperties()[1]
                                       .get());
    ASSERT_NE(Color, nullptr);
    EXPECT_EQ(Color->Struct, TBaseStructure<FLinearColor>::Get());
    EXPECT_EQ(Color->Struct->GetName(), Name(TEXT("LinearColor")));

    const FProperty* FactoryResult = URunFileWithOptionsAsyncAction::StaticClass()
                                         ->FindFunctionByName(Name(TEXT("RunFileWithOptionsAsync")))
                                         ->GetReturnProperty();
    const FObjectProperty* ObjectResult = CastField<FObjectProperty>(FactoryResult);
    ASSERT_NE(ObjectResult, nullptr);
    EXPECT_EQ(ObjectResult->PropertyClass, URunFileWithOptionsAsyncAction::StaticClass());
}

TEST_F(CairnboxRegistryTest, CompletedIsTheOnlyReflectedPropertyOfTheAction)
{
    const UClass* Action = URunFileWithOptionsAsyncAction::StaticClass();
    ASSERT_EQ(Action->GetProperties().Num(), 1);
    const FProperty* Completed = Action->GetProperties()[0].get();
    EXPECT_EQ(Completed->GetName(), Name(TEXT("Completed")));
    EXPECT_EQ(Completed->GetPropertyFlags(), CPF_BlueprintAssignable | CPF_InstancedReference | Public);
    const FMulticastInlineDelegateProperty* Delegate = CastField<FMulticastInlineDelegateProperty>(Completed);
    ASSERT_NE(Delegate, nullptr);
    EXPECT_EQ(Delegate->SignatureFunction, FRunFileCompletedDelegate::StaticSignature());
    URunFileWithOptionsAsyncAction* Sample = NewObject<URunFileWithOptionsAsyncAction>();
    EXPECT_EQ(Completed->ContainerPtrToValuePtr(static_cast<void*>(Sample)),
              static_cast<void*>(&Sample->Completed));
}

TEST_F(CairnboxRegistryTest, NewActionStartsEmptyAndIsKeptAliveByCallFrames)
{
    URunFileWithOptionsAsyncAction* Action = NewObject<URunFileWithOptionsAsyncAction>();
    EXPECT_FALSE(Action->Completed.IsBound());
    EXPECT_EQ(Action->Completed.GetInvocationList().Num(), 0);
    EXPECT_TRUE(Action->InFilePath.IsEmpty());
    EXPECT_TRUE(Action->InArguments.IsEmpty());
    EXPECT_FALSE(Action->InWithAdminRights);
    EXPECT_TRUE(Action->HasAnyFlags(RF_StrongRefOnFrame));
    EXPECT_FALSE(Action->IsRooted());

    const UObject* Default = URunFileWithOptionsAsyncAction::StaticClass()->GetDefaultObject();
    EXPECT_FALSE(Default->HasAnyFlags(RF_StrongRefOnFrame));
}
