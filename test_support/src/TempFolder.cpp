/*
 * Makes a uniquely named folder under the system's temporary directory, fills it on request and
 * deletes the whole tree on destruction. The helpers resolve relative paths through Native; Path
 * and Write return an FString, MakeDir a native string. ReadBytes reads a file back unchanged.
 */
#include "TestSupport/TempFolder.h"

#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

FTempFolder::FTempFolder(const std::string& Prefix)
{
    // mkdtemp replaces the six X's in place, so the string must be writable and then holds the
    // real name.
    std::string Template = (fs::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (::mkdtemp(Template.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot make a temporary folder from " << Template;
    }
    RootPath = Template;
}

FTempFolder::~FTempFolder()
{
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code Ignored;
    fs::remove_all(RootPath, Ignored);
}

fs::path FTempFolder::Native(const std::string& Relative) const
{
    // Joining an empty path would add a trailing separator to the root.
    return Relative.empty() ? fs::path(RootPath) : fs::path(RootPath) / Relative;
}

FString FTempFolder::Path(const std::string& Relative) const
{
    return FPaths::FromNativePath(Native(Relative).string());
}

std::string FTempFolder::MakeDir(const std::string& Relative) const
{
    const fs::path Dir = Native(Relative);
    fs::create_directories(Dir);
    return Dir.string();
}

FString FTempFolder::Write(const std::string& Relative, std::string_view Bytes,
                           std::optional<unsigned> Mode) const
{
    const fs::path File = Native(Relative);
    fs::create_directories(File.parent_path());
    {
        // The block closes the stream before the mode changes and the path is returned.
        std::ofstream Out(File, std::ios::binary | std::ios::trunc);
        Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        EXPECT_TRUE(Out.good()) << "cannot write " << File;
    }
    if (Mode)
    {
        fs::permissions(File, fs::perms(*Mode));
    }
    return FPaths::FromNativePath(File.string());
}

std::string ReadBytes(const fs::path& Path)
{
    // Copied through the stream buffer, which turns a failed read into an empty or short result: a
    // file under /proc fails its read once its process is gone.
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}
