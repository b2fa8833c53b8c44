#pragma once

#include "Containers/String.h"

namespace Cairnbox
{
// The shell start shared by RunFileWithOptions and the asynchronous action, so that both hand the
// shell the very same record: the file with its default verb, or "runas" when elevation is asked for,
// the argument text unchanged, no directory, shown normally. The returned process handle is released
// at once. True when the shell reported success; false without asking it for argument text that holds
// a NUL. The caller tests for the file's existence first.
bool StartThroughShell(const FString& FilePath, const FString& Arguments, bool bWithAdminRights);
} // namespace Cairnbox
