/*
 * Brings the engine up, runs its frames and takes it down. PreInit has to come first, since Init
 * creates an object of a reflected class, and Init sets the time from which the first Tick
 * measures. GEngine ties the phases together: Init publishes it, Tick skips the engine part when
 * it is null, and Exit clears it. Between frames, HasPendingWork and WaitForNextFrame let the
 * caller decide whether to go on and how long to sleep.
 */
#include "Launch/EngineLoop.h"

#include "Containers/StringConv.h"
#include "Containers/Ticker.h"
#include "Engine/GameEngine.h"
#include "Engine/World.h"
#include "HttpModule.h"
#include "Misc/CoreDelegates.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"
#include "Unix/UnixSystem.h"

#include <algorithm>

namespace
{
// The engine collects garbage about once a minute, and at exit.
constexpr double GarbageCollectionInterval = 60.0;
} // namespace

void FEngineLoop::PreInit()
{
    // Relative paths of the content resolve against the executable's folder, as the engine does.
    std::string BaseDir;
    if (FPaths::ToNativePath(FPaths::BaseDir(), BaseDir))
    {
        // Where the folder cannot be entered, relative paths keep resolving against the directory the
        // launcher was started in.
        [[maybe_unused]] const TSysResult<void> Entered = UnixSystem::ChangeDirectory(BaseDir.c_str());
    }
    // Reflection comes first, so that modules can find the compiled-in classes while they start.
    ProcessNewlyLoadedUObjects();
    FModuleManager::Get().LoadAllStaticallyLinkedModules();
}

void FEngineLoop::Init()
{
    UGameEngine* Engine = NewObject<UGameEngine>(GetTransientPackage(), UGameEngine::StaticClass(),
                                                 FString(TEXT("GameEngine")));
    // Rooted and published before Init, so that code run from there can reach the engine and a
    // collection cannot take it.
    Engine->AddToRoot();
    GEngine = Engine;
    Engine->Init();
    Engine->Start();
    FCoreDelegates::OnFEngineLoopInitComplete.Broadcast();
    // Taken last, so that the time spent on start-up does not count towards the first frame.
    LastFrame = std::chrono::steady_clock::now();
}

void FEngineLoop::Tick()
{
    const auto Now = std::chrono::steady_clock::now();
    const float DeltaSeconds = std::chrono::duration<float>(Now - LastFrame).count();
    LastFrame = Now;
    FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
    if (GEngine != nullptr)
    {
        GEngine->Tick(DeltaSeconds);
    }
    SecondsSinceCollection += DeltaSeconds;
    if (SecondsSinceCollection >= GarbageCollectionInterval)
    {
        // Starts again from zero instead of subtracting the interval: a frame that brings the sum
        // to 130 seconds causes one collection, not two.
        SecondsSinceCollection = 0.0;
        CollectGarbage();
    }
}

bool FEngineLoop::HasPendingWork() const
{
    if (GWorld != nullptr && GWorld->GetTimerManager().GetNumTimers() > 0)
    {
        return true;
    }
    // The module check comes first, so that merely asking does not reach for the HTTP module in a
    // program that has not loaded it.
    return FModuleManager::Get().IsModuleLoaded(FString(TEXT("HTTP"))) &&
           FHttpModule::Get().GetPendingRequestCount() > 0;
}

void FEngineLoop::WaitForNextFrame(double MaxSeconds) const
{
    // A request for 2 seconds sleeps at most 0.005, one for 0.001 stays as it is, and a negative
    // one becomes 0.
    FTSTicker::WaitForWork(std::clamp(MaxSeconds, 0.0, FrameBudgetSeconds));
}

void FEngineLoop::Exit()
{
    // Without an engine, the modules are still unloaded and garbage is still collected.
    if (GEngine != nullptr)
    {
        GEngine->PreExit();
        // Without its root flag the engine no longer survives on that account, so the collection
        // at the end can take it.
        GEngine->RemoveFromRoot();
        GEngine = nullptr;
    }
    FModuleManager::Get().UnloadModulesAtShutdown();
    CollectGarbage();
}
