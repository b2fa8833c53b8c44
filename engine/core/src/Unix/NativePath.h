#pragma once

#include "CoreTypes.h"

#include <string>

// Engine paths in the kernel's bytes (see FPaths::ToNativePath), and their split into the folder that
// holds an entry and the entry's own name, so that a call can work on the name relative to its folder.
namespace NativePath
{
// False for a path that has no exact byte form; such a path names nothing. Null is the empty path.
bool FromEngine(const TCHAR* Path, std::string& OutNative);

struct FParentAndName
{
    // "." when the path has no "/", "/" for an entry of the root folder.
    std::string Parent;
    // Empty when the path ends in "/".
    std::string Name;
};
FParentAndName Split(const std::string& Native);

// Path with trailing "/" removed, except a lone "/".
std::string WithoutTrailingSlashes(const std::string& Native);

// The engine's key form of a walked folder: the text as given, then "/" unless it is empty or already
// ends in "/" or "\".
bool NeedsSeparator(const TCHAR* Directory);
} // namespace NativePath
