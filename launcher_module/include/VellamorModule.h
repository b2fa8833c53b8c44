#pragma once

#include "Modules/ModuleInterface.h"

// The project's primary game module. Once the engine has finished starting, it names the channel in
// the game window's title unless the launcher serves production.
class FVellamorModule : public FDefaultGameModuleImpl
{
public:
    void StartupModule() override;

    // The body of the handler that StartupModule adds to the engine's loop-initialisation-complete
    // event: sets the title to "Morvanta <channel>", unless there is no engine, the engine is not a
    // game engine, the channel is production or the game window is gone.
    static void UpdateGameWindowTitle();
};
