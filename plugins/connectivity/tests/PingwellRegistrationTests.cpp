#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"
#include "PingwellBPLibrary.h"
#include "PingwellTestReceiver.h"
#include "PingwellTestServer.h"
#include "UObject/Package.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const EPropertyFlags Public = CPF_NativeAccessSpecifierPublic;

struct FParamCase
{
    const TCHAR* Name;
    const TCHAR* PropertyClass;
    EPropertyFlags Flags;
};

void ExpectParameters(const UFunction* Function, std::initializer_list<FParamCase> Expected)
{
    ASSERT_EQ(Function->NumParms(), static_cast<int32>(Expected.size()));
    int32 Index = 0;
    for (const FParamCase& Case : Expected)
    {
        const FProperty* Property = Function->GetProperties()[Index++].get();
        SCOPED_TRACE(StringConv::ToUtf8(Property->GetName()));
        EXPECT_EQ(Property->GetName(), FString(Case.Name));
        EXPECT_EQ(FString(Property->GetClassName()), FString(Case.PropertyClass));
        EXPECT_EQ(Property->GetPropertyFlags(), Case.Flags);
    }
    EXPECT_EQ(Function->GetReturnProperty(), nullptr);
}

TEST(PingwellRegistrationTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    EXPECT_TRUE(FModuleManager::Get().GetRegisteredModuleNames().Contains(FString(TEXT("Pingwell"))));
    IModuleInterface* Module = FModuleManager::Get().LoadModule(FString(TEXT("Pingwell")));
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(dynamic_cast<FDefaultModuleImpl*>(Module), nullptr);
    EXPECT_FALSE(Module->IsGameModule());
}

TEST(PingwellRegistrationTest, ClassAndOperationAreReflected)
{
    ProcessNewlyLoadedUObjects();
    UClass* Class = FindObject<UClass>(FString(TEXT("/Script/Pingwell.PingwellBPLibrary")));
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Class, UPingwellBPLibrary::StaticClass());
    EXPECT_EQ(Class->GetSuperClass(), UBlueprintFunctionLibrary::StaticClass());
    EXPECT_EQ(Class->ClassFlags, CLASS_Native | CLASS_MatchedSerializers);
    EXPECT_TRUE(Class->GetProperties().IsEmpty());

    ASSERT_EQ(Class->GetFunctions().Num(), 1);
    ASSERT_EQ(Class->GetNativeFunctionTable().Num(), 1);
    EXPECT_EQ(Class->GetNativeFunctionTable()[0].Name, FString(TEXT("CheckInternetConnection")));
    const UFunction* Check = Class->FindFunctionByName(FString(TEXT("CheckInternetConnection")));
    ASSERT_NE(Check, nullptr);
    EXPECT_EQ(Check, Class->GetFunctions()[0]);
    EXPECT_EQ(Check->GetPathName(),
              FString(TEXT("/Script/Pingwell.PingwellBPLibrary:CheckInternetConnection")));
    EXPECT_EQ(Check->FunctionFlags, FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_HasOutParms |
                                        FUNC_BlueprintCallable);
    EXPECT_EQ(Class->FindFunctionByName(FString(TEXT("OnCheckInternetConnectionComplete"))), nullptr);

    ExpectParameters(Check, {{TEXT("URL"), TEXT("FStrProperty"), CPF_Parm | Public},
                             {TEXT("Callback"), TEXT("FDelegateProperty"),
                              CPF_Parm | CPF_OutParm | CPF_ReferenceParm | CPF_ConstParm | Public}});
    const auto* Callback = CastField<FDelegateProperty>(Check->GetProperties()[1].get());
    ASSERT_NE(Callback, nullptr);
    EXPECT_EQ(Callback->SignatureFunction, FInternetConnectionCallback::StaticSignature());
}

TEST(PingwellRegistrationTest, CallbackSignatureBelongsToThePackage)
{
    ProcessNewlyLoadedUObjects();
    UPackage* Package = FindObject<UPackage>(FString(TEXT("/Script/Pingwell")));
    ASSERT_NE(Package, nullptr);
    UFunction* Signature = FindObject<UFunction>(
        FString(TEXT("/Script/Pingwell.InternetConnectionCallback__DelegateSignature")));
    ASSERT_NE(Signature, nullptr);
    EXPECT_EQ(Signature, FInternetConnectionCallback::StaticSignature());
    EXPECT_EQ(Signature->GetOuter(), Package);
    EXPECT_EQ(Signature->FunctionFlags, FUNC_Delegate | FUNC_Public);
    ExpectParameters(Signature, {{TEXT("bIsOnline"), TEXT("FBoolProperty"), CPF_Parm | Public},
                                 {TEXT("Latency"), TEXT("FFloatProperty"), CPF_Parm | Public}});
}

TEST(PingwellRegistrationTest, BlueprintCallThroughProcessEventReports)
{
    BypassProxiesForLoopback();
    ProcessNewlyLoadedUObjects();
    const auto Server = std::make_unique<FPingServer>();
    FPingLog Log;
    UPingReceiver* Receiver = NewObject<UPingReceiver>();
    Receiver->AddToRoot();
    Receiver->Log = &Log;

    UClass* Class = UPingwellBPLibrary::StaticClass();
    UFunction* Check = Class->FindFunctionByName(FString(TEXT("CheckInternetConnection")));
    ASSERT_NE(Check, nullptr);
    {
        // The parameter block goes before the answer comes: the check must keep its own copy of the
        // callback.
        FParmBlock Parms(Check);
        Parms.Value<FString>(0) = Server->Url("/status/200");
        Parms.Value<FInternetConnectionCallback>(1) = Receiver->MakeCallback();
        Class->GetDefaultObject()->ProcessEvent(Check, Parms.GetData());
    }
    EXPECT_TRUE(Log.Reports.empty());
    ASSERT_TRUE(TickUntil([&] { return !Log.Reports.empty(); }));
    ASSERT_TRUE(TickUntilNoRequestPending());
    ASSERT_EQ(Log.Reports.size(), 1u);
    EXPECT_TRUE(Log.Reports[0].bIsOnline);
    EXPECT_EQ(Server->LastRequest(), "GET /status/200");
    Receiver->RemoveFromRoot();
}
} // namespace
