/*
 * Holds the module's reflected surface to a written table and to the C++ types behind it. One test
 * compares the whole package with the table. The others check what the table does not state: that
 * a name leads to the very record the C++ type uses, how map properties name their key and value,
 * where the delegate's property lies in the object, and what state a new action starts in. The
 * fixture registers the classes before each test, since the lookups depend on it.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxDelegates.h"
#include "RunFileWithOptionsAsyncAction.h"
#include "TestSupport/RegistryExpectations.h"
#include "UObject/BaseStructures.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
using namespace RegistryRows;

// Expected although the registration never passes it: Completed is registered with two flags and
// listed below with three.
const EPropertyFlags Public = CPF_NativeAccessSpecifierPublic;

// Turns a literal into the string type that the lookups take and the reflected names are compared
// with.
FString Name(const TCHAR* Text)
{
    return FString(Text);
}

// The package as content sees it. The library's operations are listed in their registration order,
// which is alphabetical and the order of the native table; a new operation is one more row.
const FExpectedPackage Cairnbox{
    TEXT("/Script/Cairnbox"),
    {
        {TEXT("OnRunFileComplete__DelegateSignature"),
         MulticastSignature,
         {In(TEXT("bSuccess"), TEXT("bool"))}},
        {TEXT("RunFileCompletedDelegate__DelegateSignature"),
         MulticastSignature,
         {In(TEXT("Success"), TEXT("bool")), In(TEXT("Message"), TEXT("FString"))}},
    },
    {},
    {
        {TEXT("CairnboxBPLibrary"),
         TEXT("/Script/Engine.BlueprintFunctionLibrary"),
         CLASS_Native | CLASS_MatchedSerializers,
         {
             {TEXT("CheckFileModificationDate"),
              Callable | FUNC_HasOutParms | FUNC_HasDefaults,
              {In(TEXT("FilePath"), TEXT("FString")),
               {TEXT("ReferenceDate"), TEXT("FDateTime"), ConstRef},
               Returns(TEXT("bool"))}},
             {TEXT("CompareFileSizes"),
              Callable | FUNC_HasOutParms,
              {In(TEXT("FilePath1"), TEXT("FString")),
               In(TEXT("FilePath2"), TEXT("FString")),
               {TEXT("Difference"), TEXT("int64"), Output},
               Returns(TEXT("bool"))}},
             {TEXT("CopyFile"),
              Callable,
              {In(TEXT("SourceFilePath"), TEXT("FString")), In(TEXT("DestFilePath"), TEXT("FString")),
               Returns(TEXT("bool"))}},
             {TEXT("CreateJsonFile"),
              Callable | FUNC_HasOutParms,
              {In(TEXT("FilePath"), TEXT("FString")),
               {TEXT("Data"), TEXT("TMap<FString,FString>"), ConstRef},
               Returns(TEXT("bool"))}},
             {TEXT("DeleteDirectory"),
              Callable,
              {In(TEXT("DirectoryPath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("DeleteFileX"), Callable, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("DoesFileExist"), Pure, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("GetAllFileSizes"),
              Callable,
              {In(TEXT("FolderPath"), TEXT("FString")), Returns(TEXT("TMap<FString,int64>"))}},
             {TEXT("GetFileCount"),
              Callable,
              {In(TEXT("FolderPath"), TEXT("FString")), Returns(TEXT("int32"))}},
             {TEXT("GetFileModificationDate"),
              Callable | FUNC_HasOutParms | FUNC_HasDefaults,
              {In(TEXT("FilePath"), TEXT("FString")),
               {TEXT("OutModificationDate"), TEXT("FDateTime"), Output},
               Returns(TEXT("bool"))}},
             {TEXT("GetFileSize"), Pure, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("int64"))}},
             {TEXT("IsFileReadOnly"), Pure, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("IsFolderEmpty"), Pure, {In(TEXT("FolderPath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("MoveFile"),
              Callable,
              {In(TEXT("SourceFilePath"), TEXT("FString")), In(TEXT("DestFilePath"), TEXT("FString")),
               Returns(TEXT("bool"))}},
             {TEXT("PrintMapContents"),
              Callable | FUNC_HasDefaults,
              {In(TEXT("MapToPrint"), TEXT("TMap<FString,FString>")),
               In(TEXT("TextColor"), TEXT("FLinearColor")), In(TEXT("DisplayTime"), TEXT("float"))}},
             {TEXT("ReadFileContent"),
              Callable,
              {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("FString"))}},
             {TEXT("RunExeFile"), Callable, {In(TEXT("FilePath"), TEXT("FString")), Returns(TEXT("bool"))}},
             {TEXT("RunFileWithOptions"),
              Callable,
              {In(TEXT("InFilePath"), TEXT("FString")), In(TEXT("InArguments"), TEXT("FString")),
               In(TEXT("InWithAdminRights"), TEXT("bool")), Returns(TEXT("bool"))}},
         }},
        {TEXT("RunFileWithOptionsAsyncAction"),
         TEXT("/Script/Engine.BlueprintAsyncActionBase"),
         CLASS_Native | CLASS_MatchedSerializers | CLASS_HasInstancedReference,
         {
             {TEXT("RunFileWithOptionsAsync"),
              Callable,
              {In(TEXT("InFilePath"), TEXT("FString")), In(TEXT("InArguments"), TEXT("FString")),
               In(TEXT("InWithAdminRights"), TEXT("bool")),
               Returns(TEXT("URunFileWithOptionsAsyncAction*"))}},
         },
         {{TEXT("Completed"), TEXT("FRunFileCompletedDelegate"),
           CPF_BlueprintAssignable | CPF_InstancedReference | Public}}},
    }};

class CairnboxRegistryTest : public testing::Test
{
protected:
    // Classes wait for this call after static initialisation; making it before every test lets
    // each one run alone or in any order.
    void SetUp() override { ProcessNewlyLoadedUObjects(); }
};
} // namespace

TEST_F(CairnboxRegistryTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    // The name must be the one given to IMPLEMENT_MODULE.
    ExpectDefaultStaticModule(TEXT("Cairnbox"));
}

TEST_F(CairnboxRegistryTest, PackageHoldsItsSignaturesAndClassesAsListed)
{
    // Some flags in the table are not passed at registration but follow from the types. An output
    // or a const reference to a map or date brings FUNC_HasOutParms, while a const FString& counts
    // as a plain input. An FDateTime or FLinearColor parameter brings FUNC_HasDefaults. On the
    // action's class, the instanced-reference flag of Completed brings
    // CLASS_HasInstancedReference.
    ExpectPackageMatches(Cairnbox);
}

TEST_F(CairnboxRegistryTest, ReflectionRecordsAreTheTypesTheModuleDeclares)
{
    // Pointers are compared, so a different record under the same name would fail. The path is the
    // package, a dot and the class name without its U.
    EXPECT_EQ(FindObject<UClass>(Name(TEXT("/Script/Cairnbox.CairnboxBPLibrary"))),
              UCairnboxBPLibrary::StaticClass());
    EXPECT_EQ(FindObject<UClass>(Name(TEXT("/Script/Cairnbox.RunFileWithOptionsAsyncAction"))),
              URunFileWithOptionsAsyncAction::StaticClass());
    // Signature names drop the F of the C++ type and gain the suffix "__DelegateSignature".
    EXPECT_EQ(FindObject<UFunction>(Name(TEXT("/Script/Cairnbox.OnRunFileComplete__DelegateSignature"))),
              FOnRunFileComplete::StaticSignature());
    EXPECT_EQ(
        FindObject<UFunction>(Name(TEXT("/Script/Cairnbox.RunFileCompletedDelegate__DelegateSignature"))),
        FRunFileCompletedDelegate::StaticSignature());
    // Booleans are native one-byte booleans.
    EXPECT_EQ(FOnRunFileComplete::StaticSignature()->GetProperties()[0]->GetSize(), 1);
    // Content activates through the base class's reflected function.
    EXPECT_EQ(
        URunFileWithOptionsAsyncAction::StaticClass()->FindFunctionByName(Name(TEXT("Activate")))->GetOuter(),
        UBlueprintAsyncActionBase::StaticClass());
    // The factory's result must be typed as the action's own class, not its base, so that content
    // can reach Completed without a cast.
    const FObjectProperty* FactoryResult =
        CastField<FObjectProperty>(URunFileWithOptionsAsyncAction::StaticClass()
                                       ->FindFunctionByName(Name(TEXT("RunFileWithOptionsAsync")))
                                       ->GetReturnProperty());
    ASSERT_NE(FactoryResult, nullptr);
    EXPECT_EQ(FactoryResult->PropertyClass, URunFileWithOptionsAsyncAction::StaticClass());
}

TEST_F(CairnboxRegistryTest, MapsNameTheirKeyAndValuePropertiesAfterTheParameterAndColoursAreLinearColor)
{
    const UClass* Library = UCairnboxBPLibrary::StaticClass();
    // CreateJsonFile takes its map by const reference and PrintMapContents by value; both must
    // reflect the map in the same way.
    for (const TCHAR* const Function : {TEXT("CreateJsonFile"), TEXT("PrintMapContents")})
    {
        const UFunction* Reflected = Library->FindFunctionByName(Name(Function));
        ASSERT_NE(Reflected, nullptr);
        const FMapProperty* Map = nullptr;
        for (const auto& Param : Reflected->GetProperties())
        {
            // Keeps the first map found: CastField gives null for other kinds, so the search
            // passes over FilePath in CreateJsonFile and stops at Data. In PrintMapContents the
            // map is the first parameter.
            Map = Map != nullptr ? Map : CastField<FMapProperty>(Param.get());
        }
        ASSERT_NE(Map, nullptr);
        // The parameter Data gives a key property "Data_Key" and a value property that is plainly
        // "Data".
        EXPECT_EQ(Map->KeyProp->GetName(), Map->GetName() + TEXT("_Key"));
        EXPECT_EQ(Map->ValueProp->GetName(), Map->GetName());
        EXPECT_NE(CastField<FStrProperty>(Map->KeyProp.get()), nullptr);
        EXPECT_NE(CastField<FStrProperty>(Map->ValueProp.get()), nullptr);
    }
    // Index 1 is TextColor, which follows MapToPrint.
    const FStructProperty* Color = CastField<FStructProperty>(
        Library->FindFunctionByName(Name(TEXT("PrintMapContents")))->GetProperties()[1].get());
    ASSERT_NE(Color, nullptr);
    // The parameter must point at the engine's shared record for the structure, not at one of its
    // own.
    EXPECT_EQ(Color->Struct, TBaseStructure<FLinearColor>::Get());
    EXPECT_EQ(Color->Struct->GetName(), Name(TEXT("LinearColor")));
}

TEST_F(CairnboxRegistryTest, CompletedIsTheActionsMemberWithItsSignature)
{
    const UClass* Action = URunFileWithOptionsAsyncAction::StaticClass();
    // Only Completed is reflected; the three inputs are plain C++ members. A count of one also
    // makes index 0 below valid.
    ASSERT_EQ(Action->GetProperties().Num(), 1);
    const FProperty* Completed = Action->GetProperties()[0].get();
    // The inline kind keeps the handler list inside the object itself, which the address check
    // below relies on.
    const FMulticastInlineDelegateProperty* Delegate = CastField<FMulticastInlineDelegateProperty>(Completed);
    ASSERT_NE(Delegate, nullptr);
    EXPECT_EQ(Delegate->SignatureFunction, FRunFileCompletedDelegate::StaticSignature());
    URunFileWithOptionsAsyncAction* Sample = NewObject<URunFileWithOptionsAsyncAction>();
    // The reflected offset must land on the C++ member. Otherwise content would bind its handlers
    // in other memory and the broadcast in Activate would not reach them.
    EXPECT_EQ(Completed->ContainerPtrToValuePtr(static_cast<void*>(Sample)),
              static_cast<void*>(&Sample->Completed));
}

TEST_F(CairnboxRegistryTest, NewActionStartsEmptyAndIsKeptAliveByCallFrames)
{
    // Made without the factory, so the members show their own initial values.
    URunFileWithOptionsAsyncAction* Action = NewObject<URunFileWithOptionsAsyncAction>();
    EXPECT_FALSE(Action->Completed.IsBound());
    EXPECT_EQ(Action->Completed.GetInvocationList().Num(), 0);
    EXPECT_TRUE(Action->InFilePath.IsEmpty());
    EXPECT_TRUE(Action->InArguments.IsEmpty());
    EXPECT_FALSE(Action->InWithAdminRights);
    // With this flag a call frame that holds the action counts as a strong reference, so garbage
    // collection spares it while the calling content still runs.
    EXPECT_TRUE(Action->HasAnyFlags(RF_StrongRefOnFrame));
    // Being rooted would keep every action alive for good, since nothing in the class would
    // release it.
    EXPECT_FALSE(Action->IsRooted());

    // The default object is the class's template and is never handed out by a call, so it must not
    // carry the frame flag.
    const UObject* Default = URunFileWithOptionsAsyncAction::StaticClass()->GetDefaultObject();
    EXPECT_FALSE(Default->HasAnyFlags(RF_StrongRefOnFrame));
}

// A map that is returned follows the same naming rule as a map parameter, with "ReturnValue" in
// place of the parameter's name.
TEST_F(CairnboxRegistryTest, TheSizeMapNamesItsKeyAndValueAfterTheResult)
{
    const UFunction* Function =
        UCairnboxBPLibrary::StaticClass()->FindFunctionByName(Name(TEXT("GetAllFileSizes")));
    ASSERT_NE(Function, nullptr);
    // The result is not found by position but through the function's own return property.
    const FMapProperty* Map = CastField<FMapProperty>(Function->GetReturnProperty());
    ASSERT_NE(Map, nullptr);
    EXPECT_EQ(Map->KeyProp->GetName(), Name(TEXT("ReturnValue_Key")));
    EXPECT_EQ(FString(Map->KeyProp->GetClassName()), Name(TEXT("FStrProperty")));
    EXPECT_EQ(Map->ValueProp->GetName(), Name(TEXT("ReturnValue")));
    // The value must be the 64-bit kind: a 32-bit property could not hold the size of a file of 2
    // GiB or more.
    EXPECT_EQ(FString(Map->ValueProp->GetClassName()), Name(TEXT("FInt64Property")));
    // Index 1 is ReferenceDate, after FilePath. It is passed by const reference, and the property
    // must still be the structure itself.
    const FStructProperty* Date =
        CastField<FStructProperty>(UCairnboxBPLibrary::StaticClass()
                                       ->FindFunctionByName(Name(TEXT("CheckFileModificationDate")))
                                       ->GetProperties()[1]
                                       .get());
    ASSERT_NE(Date, nullptr);
    // Structure names, like class names, appear without their C++ prefix: FDateTime is "DateTime".
    EXPECT_EQ(Date->Struct->GetName(), Name(TEXT("DateTime")));
}
