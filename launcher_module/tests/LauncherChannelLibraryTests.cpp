#include "Engine/GameEngine.h"
#include "LauncherChannelLibrary.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"
#include "VellamorModule.h"

#include <gtest/gtest.h>

namespace
{
const TCHAR* const Functions[] = {TEXT("GetChannelName"),    TEXT("GetChannelSaveSlotName"),
                                  TEXT("GetGameArguments"),  TEXT("GetPatchBaseUrl"),
                                  TEXT("GetPatchesJsonUrl"), TEXT("GetPingUrl"),
                                  TEXT("IsProduction")};
} // namespace

TEST(LauncherChannelRegistrationTest, PackageHoldsTheLibraryWithItsSevenPureFunctions)
{
    ProcessNewlyLoadedUObjects();
    UClass* Class = FindObject<UClass>(FString(TEXT("/Script/Vellamor.LauncherChannelLibrary")));
    ASSERT_EQ(Class, ULauncherChannelLibrary::StaticClass());
    EXPECT_EQ(Class->ClassFlags, CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI);
    EXPECT_EQ(Class->GetSuperClass()->GetPathName(),
              FString(TEXT("/Script/Engine.BlueprintFunctionLibrary")));
    EXPECT_EQ(Class->GetPropertiesSize(), UBlueprintFunctionLibrary::StaticClass()->GetPropertiesSize());
    ASSERT_EQ(Class->GetNativeFunctionTable().Num(), 7);
    const EFunctionFlags Expected =
        FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure;
    for (int32 Index = 0; Index < 7; ++Index)
    {
        const UFunction* Function = Class->GetFunctions()[Index];
        EXPECT_EQ(Function->GetName(), FString(Functions[Index]));
        EXPECT_EQ(Class->GetNativeFunctionTable()[Index].Name, FString(Functions[Index]));
        EXPECT_EQ(Function->FunctionFlags, Expected);
        const FProperty* Return = Function->GetReturnProperty();
        ASSERT_NE(Return, nullptr);
        EXPECT_EQ(Return->GetPropertyFlags(),
                  CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic);
    }
    const UFunction* SaveSlot = Class->FindFunctionByName(FString(TEXT("GetChannelSaveSlotName")));
    ASSERT_EQ(SaveSlot->NumParms(), 2);
    EXPECT_EQ(SaveSlot->GetProperties()[0]->GetName(), FString(TEXT("BaseSlotName")));
    EXPECT_EQ(SaveSlot->GetProperties()[0]->GetPropertyFlags(), CPF_Parm | CPF_NativeAccessSpecifierPublic);
}

TEST(LauncherChannelRegistrationTest, ReflectedCallGivesTheSameAnswerAsTheOperation)
{
    UClass* Class = ULauncherChannelLibrary::StaticClass();
    UFunction* SaveSlot = Class->FindFunctionByName(FString(TEXT("GetChannelSaveSlotName")));
    FParmBlock Parms(SaveSlot);
    Parms.Value<FString>(0) = FString(TEXT("Save1"));
    Class->GetDefaultObject()->ProcessEvent(SaveSlot, Parms.GetData());
    EXPECT_EQ(Parms.Value<FString>(1),
              ULauncherChannelLibrary::GetChannelSaveSlotName(FString(TEXT("Save1"))));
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
    Engine->AddToRoot();
    GEngine = Engine;
    FVellamorModule::UpdateGameWindowTitle();

    Engine->Init();
    FVellamorModule::UpdateGameWindowTitle();
    const FString Title = Engine->GameViewportWindow.Pin()->GetTitle().ToString();
    if (ULauncherChannelLibrary::IsProduction())
    {
        EXPECT_EQ(Title, FString(UGameEngine::DefaultWindowTitle));
    }
    else
    {
        EXPECT_EQ(Title, TEXT("Morvanta ") + ULauncherChannelLibrary::GetChannelName());
    }
    Engine->PreExit();
    GEngine = nullptr;
    Engine->RemoveFromRoot();
}
