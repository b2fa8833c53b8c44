#include "Containers/String.h"

#include <gtest/gtest.h>

TEST(FStringTest, PrintfFormatsArgumentsNotCallerText)
{
    const FString Name(TEXT("%d%s"));
    EXPECT_EQ(FString::Printf(TEXT("Morvanta %s"), Name), FString(TEXT("Morvanta %d%s")));
    EXPECT_EQ(FString::Printf(TEXT("%08X-%04X %d%%"), 0xABCu, 0x1Fu, -42), FString(TEXT("00000ABC-001F -42%")));
}
