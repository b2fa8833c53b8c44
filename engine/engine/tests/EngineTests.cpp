/*
 * Checks engine start-up and shutdown, the on-screen message list, and the reflection and flags of
 * the async action base. The message test needs a build in which GIsShippingBuild is false, since
 * the list would otherwise stay empty.
 */
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(GameEngineTest, InitCreatesWorldGameInstanceAndWindow)
{
    UGameEngine* Engine = NewObject<UGameEngine>();
    // Rooted so that CollectGarbage below keeps the engine and, through its AddReferencedObjects,
    // the world and the instance.
    Engine->AddToRoot();
    Engine->Init();
    ASSERT_NE(GWorld, nullptr);
    EXPECT_EQ(GWorld->GetGameInstance(), Engine->GameInstance);
    // Addresses are compared because the world also owns a manager, which must not be the one
    // returned here.
    EXPECT_EQ(&GWorld->GetTimerManager(), &Engine->GameInstance->GetTimerManager());
    TSharedPtr<SWindow> Window = Engine->GameViewportWindow.Pin();
    ASSERT_TRUE(Window.IsValid());
    Window->SetTitle(FText::FromString(FString(TEXT("Morvanta Beta"))));
    EXPECT_EQ(Window->GetTitle().ToString(), FString(TEXT("Morvanta Beta")));
    // The cast holds because Init gives the window an FHeadlessWindow.
    EXPECT_EQ(static_cast<FHeadlessWindow*>(Window->GetNativeWindow().Get())->GetText(),
              FString(TEXT("Morvanta Beta")));
    CollectGarbage();
    EXPECT_NE(Engine->World, nullptr);
    EXPECT_EQ(Engine->World->GetGameInstance(), Engine->GameInstance);
    // The pinned pointer shares ownership: if it were kept, the window would outlive PreExit and
    // the Pin check below would fail.
    Window.Reset();
    Engine->PreExit();
    EXPECT_FALSE(Engine->GameViewportWindow.Pin().IsValid());
    EXPECT_EQ(GWorld, nullptr);
    Engine->RemoveFromRoot();
}

TEST(GameEngineTest, OnScreenMessagesOutsideShipping)
{
    UEngine* Engine = NewObject<UEngine>();
    Engine->AddOnScreenDebugMessage(-1, 2.f, FColor(1, 2, 3, 4), FString(TEXT("a : b")));
    Engine->AddOnScreenDebugMessage(-1, -1.f, FColor(5, 6, 7, 8), FString(TEXT("a : b")), true,
                                    FVector2D(2.0, 0.5));
    // Another key replaces its own message in place; a message may also go to the bottom.
    Engine->AddOnScreenDebugMessage(7, 1.f, FColor(), FString(TEXT("keyed")), false);
    // Key 7 is found at index 2 and replaced there, although bNewerOnTop is true. Four calls
    // therefore leave three entries: the second message, the first, then the keyed one.
    Engine->AddOnScreenDebugMessage(7, 3.f, FColor(), FString(TEXT("keyed again")), true);
    const TArray<FScreenMessageString>& Messages = Engine->GetOnScreenMessages();
    ASSERT_EQ(Messages.Num(), 3);
    EXPECT_EQ(Messages[0].Message, FString(TEXT("a : b")));
    EXPECT_EQ(Messages[0].Key, -1);
    EXPECT_EQ(Messages[0].TimeToDisplay, -1.f);
    EXPECT_EQ(Messages[0].DisplayColor, FColor(5, 6, 7, 8));
    EXPECT_EQ(Messages[0].TextScale.X, 2.0);
    EXPECT_EQ(Messages[0].TextScale.Y, 0.5);
    EXPECT_EQ(Messages[1].DisplayColor, FColor(1, 2, 3, 4));
    EXPECT_EQ(Messages[2].Message, FString(TEXT("keyed again")));
    EXPECT_EQ(Messages[2].TimeToDisplay, 3.f);
}

TEST(GameEngineTest, AsyncActionBaseActivateIsReflectedAndVirtual)
{
    UFunction* Activate =
        UBlueprintAsyncActionBase::StaticClass()->FindFunctionByName(FString(TEXT("Activate")));
    ASSERT_NE(Activate, nullptr);
    // REFLECT_FUNCTION was given FUNC_BlueprintCallable alone, so the native and public flags must
    // come from the registration itself.
    EXPECT_EQ(Activate->FunctionFlags, FUNC_Native | FUNC_Public | FUNC_BlueprintCallable);
    EXPECT_FALSE(
        UBlueprintAsyncActionBase::StaticClass()->GetDefaultObject()->HasAnyFlags(RF_StrongRefOnFrame));
    EXPECT_TRUE(NewObject<UBlueprintAsyncActionBase>()->HasAnyFlags(RF_StrongRefOnFrame));
}
