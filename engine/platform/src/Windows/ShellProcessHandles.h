#pragma once

#include "Windows/WindowsShell.h"

#include <sys/types.h>

namespace ShellProcessHandles
{
// A new open handle for a process that the shell mapping started; CloseHandle releases it.
HANDLE Open(pid_t ProcessId);
} // namespace ShellProcessHandles
