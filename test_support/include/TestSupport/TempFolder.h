#pragma once

// A fresh folder of the test's own under the system's temporary folder, removed with everything in it
// when the test ends.

#include "Containers/String.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FTempFolder
{
public:
    // The folder's name is Prefix (any bytes but "/") and a unique ending.
    explicit FTempFolder(const std::string& Prefix = "vellamor-test");
    ~FTempFolder();
    FTempFolder(const FTempFolder&) = delete;
    FTempFolder& operator=(const FTempFolder&) = delete;

    // The folder itself, as native text.
    const std::string& Root() const { return RootPath; }
    // Root/Relative, natively and as the engine's text of the same bytes (names that are not UTF-8
    // included).
    std::filesystem::path Native(const std::string& Relative) const;
    FString Path(const std::string& Relative = std::string()) const;

    // Creates Root/Relative with its parents; returns its native path.
    std::string MakeDir(const std::string& Relative) const;
    // Writes the bytes exactly as given, creating parent folders, and sets the mode bits when given
    // (root ignores them for access checks, exec does not). Returns the file's path as engine text.
    FString Write(const std::string& Relative, std::string_view Bytes,
                  std::optional<unsigned> Mode = std::nullopt) const;

private:
    std::string RootPath;
};

// The whole file's bytes as they stand on disk; empty when it cannot be opened, and as far as it
// could be read when a read fails.
std::string ReadBytes(const std::filesystem::path& Path);
