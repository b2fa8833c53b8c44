/*
 * Checks the library class from the engine's side: its registered package, calls through
 * reflection, and the window title that the module sets. The title test moves the global GEngine
 * from null through a plain engine to a game engine with a window, and sets it back to null at the
 * end. The expected title depends on the channel of the installation the test runs in, so both
 * outcomes are covered.
 */
#include "Engine/GameEngine.h"
#include "LauncherChannelLibrary.h"
#include "TestSupport/RegistryExpectations.h"
#include "UObject/ReflectedCall.h"
#include "UObject/UObjectGlobals.h"
#include "VellamorModule.h"

#include <gtest/gtest.h>

namespace
{
using namespace RegistryRows;

// Seven pure functions in alphabetical order, the order of the native table.
const FExpectedPackage Vellamor{
    TEXT("/Script/Vellamor"),
    {},
    {},
    {
        {TEXT("LauncherChannelLibrary"),
         TEXT("/Script/Engine.BlueprintFunctionLibrary"),
         CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI,
         {
             {TEXT("GetChannelName"), Pure, {Returns(TEXT("FString"))}},
             {TEXT("GetChannelSaveSlotName"),
              Pure,
              {In(TEXT("BaseSlotName"), TEXT("FString")), Returns(TEXT("FString"))}},
             {TEXT("GetGameArguments"), Pure, {Returns(TEXT("FString"))}},
             {TEXT("GetPatchBaseUrl"), Pure, {Returns(TEXT("FString"))}},
             {TEXT("GetPatchesJsonUrl"), Pure, {Returns(TEXT("FString"))}},
             {TEXT("GetPingUrl"), Pure, {Returns(TEXT("FString"))}},
             {TEXT("IsProduction"), Pure, {Returns(TEXT("bool"))}},
         }},
    }};
} // namespace

TEST(LauncherChannelRegistrationTest, PackageHoldsTheLibraryWithItsSevenPureFunctions)
{
    ExpectPackageMatches(Vellamor);
    EXPECT_EQ(FindObject<UClass>(FString(TEXT("/Script/Vellamor.LauncherChannelLibrary"))),
              ULauncherChannelLibrary::StaticClass());
    // The library adds nothing to its base.
    EXPECT_EQ(ULauncherChannelLibrary::StaticClass()->GetPropertiesSize(),
              UBlueprintFunctionLibrary::StaticClass()->GetPropertiesSize());
}

TEST(LauncherChannelRegistrationTest, ReflectedCallGivesTheSameAnswerAsTheOperation)
{
    // Compares the reflected call with the direct one instead of a fixed text, since the slot name
    // depends on the installed channel.
    EXPECT_EQ(CallReflected<&ULauncherChannelLibrary::GetChannelSaveSlotName>(FString(TEXT("Save1"))),
              ULauncherChannelLibrary::GetChannelSaveSlotName(FString(TEXT("Save1"))));
    EXPECT_EQ(CallReflected<&ULauncherChannelLibrary::IsProduction>(),
              ULauncherChannelLibrary::IsProduction());
}

TEST(WindowTitleTest, GuardsLeaveTheTitleAlone)
{
    // Without an engine there is nothing to do.
    GEngine = nullptr;
    FVellamorModule::UpdateGameWindowTitle();

    // An engine that is not a game engine is left alone.
    GEngine = NewObject<UEngine>();
    FVellamorModule::UpdateGameWindowTitle();

    // A game engine whose window is gone is left alone too.
    UGameEngine* Engine = NewObject<UGameEngine>();
    // The raw local pointer does not keep the object from being garbage collected, so it is rooted
    // until the test is done.
    Engine->AddToRoot();
    GEngine = Engine;
    FVellamorModule::UpdateGameWindowTitle();

    // Gives the engine its window, so the next call can get past the window check and the Pin()
    // below yields a window to read.
    Engine->Init();
    FVellamorModule::UpdateGameWindowTitle();
    const FString Title = Engine->GameViewportWindow.Pin()->GetTitle().ToString();
    if (ULauncherChannelLibrary::IsProduction())
    {
        // In production the function returns before it looks at the window, so the title the
        // engine gave it must be unchanged.
        EXPECT_EQ(Title, FString(UGameEngine::DefaultWindowTitle));
    }
    else
    {
        EXPECT_EQ(Title, TEXT("Morvanta ") + ULauncherChannelLibrary::GetChannelName());
    }
    Engine->PreExit();
    // Cleared before the engine leaves the root set, so the global does not go on pointing at an
    // object that may be collected.
    GEngine = nullptr;
    Engine->RemoveFromRoot();
}
