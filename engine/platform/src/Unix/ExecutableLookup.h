#pragma once

#include <optional>
#include <string>

namespace PlatformSpawn
{
// A regular file (after following links) that exec would accept by its permissions. The mode bits are
// tested as well as access(), which grants root everything.
bool IsExecutableFile(const std::string& Path);

// The first executable file called Name in an absolute directory of PATH (a default list when PATH is
// unset). Empty and relative entries are skipped, so nothing is ever picked up from the current
// directory.
std::optional<std::string> FindProgramOnPath(const std::string& Name);

// Path as a full path against the current directory; not normalised. A relative path never starts
// with "/" and never with "-" afterwards, so it cannot be read as an option.
std::string MakeAbsolute(const std::string& Path);
} // namespace PlatformSpawn
