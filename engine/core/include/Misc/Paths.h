#pragma once

#include "Containers/String.h"

#include <string>

struct FPaths
{
    // The executable's folder, full, ending in "/".
    static FString BaseDir();
    // The installation's top folder: three levels above BaseDir, full, normalised, ending in "/".
    static FString RootDir();

    // Joins the parts with exactly one "/" between them (an empty part adds nothing).
    static FString Combine(const FString& A, const FString& B);
    template <typename... Rest>
    static FString Combine(const FString& A, const FString& B, const Rest&... More)
    {
        return Combine(Combine(A, B), More...);
    }

    // A relative path is joined to BaseDir; then "." and ".." parts are collapsed and doubled
    // separators are merged. A trailing "/" stays; ".." above "/" is dropped. On Linux "\" is an
    // ordinary character of a name, never a separator: a folder may well be called "we\ird".
    static FString ConvertRelativePathToFull(const FString& Path);
    static FString ConvertRelativePathToFull(const FString& BasePath, const FString& Path);

    // True only for an existing regular file (after following links); false for a folder, a missing
    // path and the empty path. A relative path resolves against the current directory, which the
    // engine makes BaseDir at start-up. Asks the file manager, and so the current IPlatformFile.
    static bool FileExists(const FString& Path);
    // True for an existing folder (after following links). The empty path names the current
    // directory, as it does for the engine. Asks the current IPlatformFile as FileExists does.
    static bool DirectoryExists(const FString& Path);

    // The part of the path before its last "/" or "\", or "" when it has neither.
    static FString GetPath(const FString& Path);

    // The bytes to hand to the operating system for Path: its exact UTF-8 form, or "." for the empty
    // path (the current directory). A lone U+DC80-U+DCFF stands for the raw byte 0x80-0xFF of a name
    // that is not UTF-8 (FromNativePath makes them). False for a path that holds a NUL or another
    // unpaired surrogate, since any stand-in would name another file; such a path names nothing.
    static bool ToNativePath(const FString& Path, std::string& OutNative);
    // A name from the operating system, exactly: valid UTF-8 is decoded, and every byte that is not
    // part of a valid sequence becomes the lone surrogate U+DC00 + byte, which ToNativePath turns back.
    static FString FromNativePath(const std::string& Native);
};
