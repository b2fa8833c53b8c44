/*
 * Keeps the on-screen debug messages, and sets up and tears down a game engine's instance, world
 * and window. Init has to run before Tick has a world to advance. PreExit lets go of the window
 * and the global world pointer, while the instance and the world stay reported to the garbage
 * collector.
 */
#include "Engine/Engine.h"

#include "Containers/StringConv.h"
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>

UEngine* GEngine = nullptr;

IMPLEMENT_UCLASS(UEngine, "/Script/Engine", CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI) {}
IMPLEMENT_UCLASS(UGameEngine, "/Script/Engine", CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                      const FString& DebugMessage, bool bNewerOnTop,
                                      const FVector2D& TextScale)
{
    if (GIsShippingBuild)
    {
        return;
    }
    FScreenMessageString Message{Key, TimeToDisplay, DisplayColor, DebugMessage, TextScale};
    // A key of -1 is never matched, so two such messages with the same text both stay.
    if (Key != -1)
    {
        for (FScreenMessageString& Existing : ScreenMessages)
        {
            if (Existing.Key == Key)
            {
                // The message keeps its place in the list, so bNewerOnTop has no effect here, and
                // nothing is printed.
                Existing = Message;
                return;
            }
        }
    }
    if (bNewerOnTop)
    {
        ScreenMessages.Insert(Message, 0);
    }
    else
    {
        ScreenMessages.Add(Message);
    }
    std::fprintf(stderr, "%s\n", StringConv::ToUtf8(DebugMessage).c_str());
}

const TCHAR* const UGameEngine::DefaultWindowTitle = TEXT("Morvanta");

void UGameEngine::Init()
{
    GameInstance = NewObject<UGameInstance>(this);
    World = NewObject<UWorld>(this);
    // From here on the world uses the instance's timer manager instead of its own.
    World->SetGameInstance(GameInstance);
    GWorld = World;
    OwnedWindow = MakeShared<SWindow>(FText::FromString(FString(DefaultWindowTitle)),
                                      TSharedPtr<FGenericWindow>(MakeShared<FHeadlessWindow>()));
    // This reference does not own the window: pinning it fails once PreExit has reset OwnedWindow,
    // unless someone else still holds the window.
    GameViewportWindow = OwnedWindow;
}

void UGameEngine::Start() {}

void UGameEngine::PreExit()
{
    OwnedWindow.Reset();
    GWorld = nullptr;
}

void UGameEngine::Tick(float DeltaSeconds)
{
    if (World != nullptr)
    {
        World->Tick(DeltaSeconds);
    }
}

void UGameEngine::AddReferencedObjects(TArray<UObject*>& OutReferences) const
{
    if (GameInstance != nullptr)
    {
        OutReferences.Add(GameInstance);
    }
    if (World != nullptr)
    {
        OutReferences.Add(World);
    }
}
