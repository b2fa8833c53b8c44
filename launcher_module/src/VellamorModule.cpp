#include "VellamorModule.h"

#include "Engine/GameEngine.h"
#include "LauncherChannelLibrary.h"
#include "Misc/CoreDelegates.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FVellamorModule, Vellamor, "Vellamor");

void FVellamorModule::StartupModule()
{
    // The handle is dropped on purpose: the engine broadcasts the event once, so the handler never
    // needs removing.
    FCoreDelegates::OnFEngineLoopInitComplete.AddLambda([] { UpdateGameWindowTitle(); });
}

void FVellamorModule::UpdateGameWindowTitle()
{
    if (GEngine == nullptr)
    {
        return;
    }
    if (!GEngine->IsA(UGameEngine::StaticClass()))
    {
        return;
    }
    // May be the first use of the channel record, which then reads Channel.ini here.
    if (ULauncherChannelLibrary::IsProduction())
    {
        return;
    }
    const TSharedPtr<SWindow> Window = static_cast<UGameEngine*>(GEngine)->GameViewportWindow.Pin();
    if (!Window.IsValid())
    {
        return;
    }
    const FString Title = FString::Printf(TEXT("Morvanta %s"), ULauncherChannelLibrary::GetChannelName());
    Window->SetTitle(FText::FromString(Title));
}
