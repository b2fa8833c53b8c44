/*
 * Changes an environment variable or the working directory for an object's lifetime and restores
 * the earlier state in its destructor, so overlapping objects must end in reverse order.
 */
#include "TestSupport/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string CurrentDirectory()
{
    return fs::current_path();
}

FScopedEnv::FScopedEnv(const char* InName, const std::string& Value) : Name(InName)
{
    if (const char* Old = std::getenv(InName))
    {
        Previous = Old;
    }
    setenv(InName, Value.c_str(), 1);
}

FScopedEnv::~FScopedEnv()
{
    if (Previous)
    {
        setenv(Name.c_str(), Previous->c_str(), 1);
    }
    else
    {
        // A variable that was unset before is removed, not left empty.
        unsetenv(Name.c_str());
    }
}

FScopedCurrentDirectory::FScopedCurrentDirectory(const std::string& Dir) : Previous(CurrentDirectory())
{
    fs::current_path(Dir);
}

FScopedCurrentDirectory::~FScopedCurrentDirectory()
{
    fs::current_path(Previous);
}
