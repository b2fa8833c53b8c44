#include "Launch/LauncherMain.h"

#include "Containers/StringConv.h"
#include "Engine/GameEngine.h"
#include "Launch/ContentCall.h"
#include "Launch/ContentRunner.h"
#include "Launch/EngineLoop.h"
#include "Launch/LaunchArguments.h"
#include "Launch/RegistryListing.h"

#include <chrono>
#include <cstdio>

namespace
{
// Messages quote the command line's own text; control characters in it are shown as escapes so that
// they cannot steer the terminal.
void PrintError(const FString& Message)
{
    FString Shown;
    for (TCHAR Char : Message.View())
    {
        if (Char < 0x20 || Char == 0x7F)
        {
            Shown += FString::Printf(TEXT("\\x%02X"), static_cast<uint32>(Char));
        }
        else
        {
            Shown.AppendChar(Char);
        }
    }
    std::fprintf(stderr, "Vellamor: %s\n", StringConv::ToUtf8(Shown).c_str());
}

void PrintWindowTitle(const FContentOutput& Output)
{
    auto* Engine = dynamic_cast<UGameEngine*>(GEngine);
    const TSharedPtr<SWindow> Window = Engine ? Engine->GameViewportWindow.Pin() : nullptr;
    if (!Window.IsValid())
    {
        Output.WindowTitle(FString(), FString());
        return;
    }
    const auto* Native = dynamic_cast<const FHeadlessWindow*>(Window->GetNativeWindow().Get());
    Output.WindowTitle(Window->GetTitle().ToString(), Native ? Native->GetText() : FString());
}
bool ParseCalls(const TArray<FString>& Texts, TArray<FContentCall>& OutCalls, FString& OutError)
{
    for (const FString& Text : Texts)
    {
        if (!ParseContentCall(Text, OutCalls.Emplace_GetRef(), OutError))
        {
            OutCalls.Empty();
            return false;
        }
    }
    return true;
}
} // namespace

int LauncherMain(int Argc, const char* const* Argv, FDefaultContent DefaultContent)
{
    FLaunchOptions Options;
    FString Error;
    if (!ParseLaunchArguments(Argc, Argv, Options, Error))
    {
        PrintError(Error);
        std::fputs(LaunchUsage(), stderr);
        return 2;
    }

    FEngineLoop EngineLoop;
    EngineLoop.PreInit();
    if (Options.bList)
    {
        FContentOutput::WriteLine(ListRegistry(Options.bJson));
        EngineLoop.Exit();
        return 0;
    }

    // Every call is resolved, and its values read, before any of them runs. The default content is
    // made after start-up: it asks the channel for its ping URL, which must not be the first use of
    // the channel record before the engine has started.
    TArray<FContentCall> Calls;
    if (Options.bHasCalls && !ParseCalls(Options.Calls, Calls, Error))
    {
        PrintError(Error);
        EngineLoop.Exit();
        return 2;
    }

    EngineLoop.Init();
    if (!Options.bHasCalls && DefaultContent != nullptr && !ParseCalls(DefaultContent(), Calls, Error))
    {
        PrintError(Error);
        Calls.Empty();
        EngineLoop.Exit();
        return 2;
    }
    const FContentOutput Output(Options.bJson);
    PrintWindowTitle(Output);
    {
        FContentRunner Runner(Output);
        for (FContentCall& Call : Calls)
        {
            Runner.Run(Call);
        }
        const auto Deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(Options.WaitSeconds);
        while (EngineLoop.HasPendingWork())
        {
            const double Left =
                std::chrono::duration<double>(Deadline - std::chrono::steady_clock::now()).count();
            if (Left <= 0.0)
            {
                break;
            }
            EngineLoop.WaitForNextFrame(Left);
            EngineLoop.Tick();
        }
    }
    Calls.Empty();
    EngineLoop.Exit();
    return 0;
}
