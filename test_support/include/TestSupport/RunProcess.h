#pragma once

#include <string>
#include <vector>

// Runs a program to completion with the given arguments and captures what it prints.
struct FProcessResult
{
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

FProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Args);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& Text);
