#pragma once

// The game thread as the engine loop drives it: the core ticker, where HTTP completions arrive.

#include <chrono>
#include <functional>

// Ticks the core ticker until Done holds or the limit passes; returns whether Done holds.
bool TickUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit = std::chrono::seconds(10));

// Ticks for a fixed time, to show that something does not happen.
void TickFor(std::chrono::milliseconds Duration);

// Ticks until the HTTP module has no request in flight, so that every completion delegate that will
// ever run has run.
bool TickUntilNoRequestPending();
