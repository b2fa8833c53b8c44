#pragma once

// A look at this test process's children, so that a test can show that a start left nothing behind.

#include <sys/types.h>
#include <vector>

// Waits (up to 10 s) until the process has ended: gone, or a zombie awaiting its parent.
void WaitUntilEnded(pid_t Pid);

// Children of this test process that have ended and were never reaped.
std::vector<pid_t> ZombieChildren();
