/*
 * Checks what the module registers with the engine: its default module object, its package with
 * the callback signature and the library class, and the identity of those records. The expected
 * rows stand in one table that is compared with the package as a whole. The last test goes further
 * and calls the check through reflection, with a real request to a loopback server.
 */
#include "PingwellBPLibrary.h"
#include "PingwellTestReceiver.h"
#include "TestSupport/GameThread.h"
#include "TestSupport/LoopbackServer.h"
#include "TestSupport/RegistryExpectations.h"
#include "UObject/Package.h"
#include "UObject/ReflectedCall.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace RegistryRows;

// The callback is taken by constant reference, which makes the check a function with out parameters.
const FExpectedPackage Pingwell{
    TEXT("/Script/Pingwell"),
    {
        {TEXT("InternetConnectionCallback__DelegateSignature"),
         Signature,
         {In(TEXT("bIsOnline"), TEXT("bool")), In(TEXT("Latency"), TEXT("float"))}},
    },
    {},
    {
        {TEXT("PingwellBPLibrary"),
         TEXT("/Script/Engine.BlueprintFunctionLibrary"),
         CLASS_Native | CLASS_MatchedSerializers,
         {
             {TEXT("CheckInternetConnection"),
              Callable | FUNC_HasOutParms,
              {In(TEXT("URL"), TEXT("FString")),
               {TEXT("Callback"), TEXT("FInternetConnectionCallback"), ConstRef}}},
         }},
    }};

TEST(PingwellRegistrationTest, ModuleIsRegisteredWithTheDefaultModuleObject)
{
    ExpectDefaultStaticModule(TEXT("Pingwell"));
}

TEST(PingwellRegistrationTest, PackageHoldsTheCallbackSignatureAndTheLibraryAsListed)
{
    ExpectPackageMatches(Pingwell);
}

TEST(PingwellRegistrationTest, ReflectionRecordsAreTheTypesTheModuleDeclares)
{
    // Builds the packages first; the lookups by path below need them registered.
    ProcessNewlyLoadedUObjects();
    EXPECT_EQ(FindObject<UClass>(FString(TEXT("/Script/Pingwell.PingwellBPLibrary"))),
              UPingwellBPLibrary::StaticClass());
    // The signature is the package's own, not the class's: it is declared at file scope.
    UFunction* Signature = FindObject<UFunction>(
        FString(TEXT("/Script/Pingwell.InternetConnectionCallback__DelegateSignature")));
    // Compares pointers, so a second signature object with the same name would not pass.
    EXPECT_EQ(Signature, FInternetConnectionCallback::StaticSignature());
    const UFunction* Check =
        UPingwellBPLibrary::StaticClass()->FindFunctionByName(FString(TEXT("CheckInternetConnection")));
    ASSERT_NE(Check, nullptr);
    EXPECT_EQ(Check->GetPathName(),
              FString(TEXT("/Script/Pingwell.PingwellBPLibrary:CheckInternetConnection")));
    // Index 1 is the second parameter, after URL at 0. CastField gives null for a property of
    // another kind, hence the assertion before SignatureFunction is read.
    const auto* Callback = CastField<FDelegateProperty>(Check->GetProperties()[1].get());
    ASSERT_NE(Callback, nullptr);
    EXPECT_EQ(Callback->SignatureFunction, Signature);
    // The completion handler is native only.
    EXPECT_EQ(UPingwellBPLibrary::StaticClass()->FindFunctionByName(
                  FString(TEXT("OnCheckInternetConnectionComplete"))),
              nullptr);
}

TEST(PingwellRegistrationTest, BlueprintCallThroughProcessEventReports)
{
    BypassProxiesForLoopback();
    ProcessNewlyLoadedUObjects();
    const auto Server = std::make_unique<FLoopbackServer>();
    FPingLog Log;
    UPingReceiver* Receiver = NewObject<UPingReceiver>();
    // The callback refers to its object only weakly, so the root entry is what keeps the receiver
    // alive until the report arrives.
    Receiver->AddToRoot();
    Receiver->Log = &Log;

    // The parameter block goes before the answer comes: the check must keep its own copy of the
    // callback.
    CallReflected<&UPingwellBPLibrary::CheckInternetConnection>(Server->Url("/status/200"),
                                                                Receiver->MakeCallback());
    // Nothing has ticked since the call, so no completion can have run yet.
    EXPECT_TRUE(Log.Reports.empty());
    ASSERT_TRUE(TickUntil([&] { return !Log.Reports.empty(); }));
    // Draining the requests after the first report gives a second one the chance to show up in the
    // count below.
    ASSERT_TRUE(TickUntilNoRequestPending());
    ASSERT_EQ(Log.Reports.size(), 1u);
    EXPECT_TRUE(Log.Reports[0].bIsOnline);
    EXPECT_EQ(Server->LastRequest(), "GET /status/200");
    Receiver->RemoveFromRoot();
}
} // namespace
