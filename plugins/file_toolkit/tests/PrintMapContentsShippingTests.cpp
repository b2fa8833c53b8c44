/*
 * Checks that PrintMapContents adds no on-screen message in a Shipping build, even with an engine
 * object present and entries to print.
 */
#include "CairnboxBPLibrary.h"
#include "Engine/Engine.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// Built with the Shipping configuration, as the launcher is.
TEST(PrintMapContentsShippingTest, ShowsNothingWhateverItIsGiven)
{
    ASSERT_TRUE(GIsShippingBuild);
    UEngine* Engine = NewObject<UEngine>();
    // Rooted so that garbage collection cannot take the object while GEngine points at it.
    Engine->AddToRoot();
    GEngine = Engine;
    TMap<FString, FString> Map;
    Map.Add(FString(TEXT("a")), FString(TEXT("b")));
    Map.Add(FString(TEXT("")), FString(TEXT("")));
    UCairnboxBPLibrary::PrintMapContents(Map, FLinearColor(1, 0, 0, 1), 5.f);
    UCairnboxBPLibrary::PrintMapContents(Map, FLinearColor(2, -1, 0.5f, 3), -1.f);
    EXPECT_TRUE(Engine->GetOnScreenMessages().IsEmpty());
    GEngine = nullptr;
    Engine->RemoveFromRoot();
}
