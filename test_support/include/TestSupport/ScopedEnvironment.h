#pragma once

// Environment variables and the current directory, changed for a scope and put back after it.

#include <optional>
#include <string>

std::string CurrentDirectory();

// Sets an environment variable for its lifetime, then puts back what was there.
class FScopedEnv
{
public:
    FScopedEnv(const char* Name, const std::string& Value);
    ~FScopedEnv();

private:
    std::string Name;
    std::optional<std::string> Previous;
};

// Changes the current directory for its lifetime.
class FScopedCurrentDirectory
{
public:
    explicit FScopedCurrentDirectory(const std::string& Dir);
    ~FScopedCurrentDirectory();

private:
    std::string Previous;
};
