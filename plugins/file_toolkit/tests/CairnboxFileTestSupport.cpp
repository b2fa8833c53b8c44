/*
 * Builds small trees in the test's temporary folder and reads them back with system calls and the
 * standard library, so the engine's file layer is not checked against itself. The building helpers
 * return full paths, ready to hand to an operation.
 */
#include "CairnboxFileTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::string CairnboxFileTest::File(const std::string& Relative, const std::string& Contents,
                                   unsigned Mode) const
{
    Temp.Write(Relative, Contents, Mode);
    return Path(Relative);
}

std::string CairnboxFileTest::Folder(const std::string& Relative) const
{
    return Temp.MakeDir(Relative);
}

std::string CairnboxFileTest::Link(const std::string& Relative, const std::string& Target) const
{
    const std::string Full = Path(Relative);
    fs::create_directories(fs::path(Full).parent_path());
    // Target is stored as given and need not exist, so a dangling link can be made.
    fs::create_symlink(Target, Full);
    return Full;
}

bool CairnboxFileTest::Exists(const std::string& FullPath)
{
    struct stat Info;
    // A dangling link therefore counts as existing.
    return ::lstat(FullPath.c_str(), &Info) == 0;
}

bool CairnboxFileTest::IsReadOnlyMode(const std::string& FullPath)
{
    struct stat Info;
    // Read-only means no write bit for owner, group or others: 0444 passes, 0464 does not. A
    // missing file gives false.
    return ::stat(FullPath.c_str(), &Info) == 0 && (Info.st_mode & 0222) == 0;
}

std::vector<std::string> CairnboxFileTest::Entries(const std::string& FullPath)
{
    std::vector<std::string> Found;
    std::error_code Error;
    // A folder that cannot be opened gives an empty list; an error on the way ends the walk with
    // what was found so far.
    for (fs::recursive_directory_iterator It(FullPath, Error), End; !Error && It != End; It.increment(Error))
    {
        Found.push_back(It->path().lexically_relative(FullPath).string());
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(Found.begin(), Found.end());
    return Found;
}
