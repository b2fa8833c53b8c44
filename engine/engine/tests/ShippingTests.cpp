/*
 * Checks that a shipping build keeps no on-screen messages, with or without a key.
 */
#include "Engine/Engine.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(ShippingEngineTest, OnScreenMessagesDoNothing)
{
    // With the development flag linked in, the messages would be stored, so the test stops here.
    ASSERT_TRUE(GIsShippingBuild);
    UEngine* Engine = NewObject<UEngine>();
    Engine->AddOnScreenDebugMessage(-1, 5.f, FColor(255, 0, 0, 255), FString(TEXT("hidden")));
    Engine->AddOnScreenDebugMessage(3, 5.f, FColor(255, 0, 0, 255), FString(TEXT("hidden too")));
    EXPECT_TRUE(Engine->GetOnScreenMessages().IsEmpty());
}
