/*
 * Splits and trims paths purely as text, so ".." parts stay as given; conversion to bytes is left
 * to FPaths.
 */
#include "Unix/NativePath.h"

#include "Containers/String.h"
#include "Misc/Paths.h"

namespace NativePath
{
bool FromEngine(const TCHAR* Path, std::string& OutNative)
{
    return FPaths::ToNativePath(Path != nullptr ? FString(Path) : FString(), OutNative);
}

FParentAndName Split(const std::string& Native)
{
    const size_t Slash = Native.rfind('/');
    if (Slash == std::string::npos)
    {
        return {".", Native};
    }
    // "/b" has its slash at 0, where substr alone would give an empty parent instead of the root.
    return {Slash == 0 ? std::string("/") : Native.substr(0, Slash), Native.substr(Slash + 1)};
}

std::string WithoutTrailingSlashes(const std::string& Native)
{
    size_t End = Native.size();
    // Stopping at one character turns "//" into "/"; an empty path skips the loop.
    while (End > 1 && Native[End - 1] == '/')
    {
        --End;
    }
    return Native.substr(0, End);
}

bool NeedsSeparator(const TCHAR* Directory)
{
    if (Directory == nullptr || Directory[0] == 0)
    {
        return false;
    }
    const FString Text(Directory);
    // The empty check above keeps this index from being -1.
    const TCHAR Last = Text[Text.Len() - 1];
    return Last != u'/' && Last != u'\\';
}
} // namespace NativePath
