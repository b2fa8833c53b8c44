#pragma once

#include "CoreTypes.h"

#include <chrono>

// Start-up, frames and shut-down of the engine, in the engine's order:
//   PreInit: the current directory becomes BaseDir, deferred reflection registrations are built and
//            every statically linked module is loaded and started (the primary game module last);
//   Init:    the engine object (a UGameEngine) is created, initialised (world, game instance, game
//            window) and started, then FCoreDelegates::OnFEngineLoopInitComplete is broadcast once;
//   Tick:    one frame: core tickers (HTTP completions among them), then the engine (world timers);
//   Exit:    the engine is told to exit, modules are shut down in reverse load order, and garbage is
//            collected.
class FEngineLoop
{
public:
    void PreInit();
    void Init();
    void Tick();
    void Exit();

    // Whether any world timer or HTTP request is still pending.
    bool HasPendingWork() const;
    // Sleeps until something wakes the game thread or MaxSeconds pass; frames never wait longer than
    // the frame budget, so timers keep their time.
    void WaitForNextFrame(double MaxSeconds) const;

    static constexpr double FrameBudgetSeconds = 0.005;

private:
    std::chrono::steady_clock::time_point LastFrame;
    double SecondsSinceCollection = 0.0;
};
