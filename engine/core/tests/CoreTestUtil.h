#pragma once

// Helpers shared by the core tests: readable failure output for FString and a scratch folder on disk.

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

// A UTF-16 string from code units, for text with NULs or unpaired surrogates.
inline FString Units(std::initializer_list<char16_t> CodeUnits)
{
    return FString(std::u16string(CodeUnits));
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class FScratchDir
{
public:
    FScratchDir()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "vellamor-core-XXXXXX").string();
        const char* Made = ::mkdtemp(Template.data());
        EXPECT_NE(Made, nullptr);
        Root = Template;
    }
    ~FScratchDir()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    FScratchDir(const FScratchDir&) = delete;
    FScratchDir& operator=(const FScratchDir&) = delete;

    std::filesystem::path Native(const std::string& Name) const { return Root / Name; }
    FString Path(const std::string& Name) const { return StringConv::FromUtf8(Native(Name).string()); }

    FString Write(const std::string& Name, const std::string& Bytes) const
    {
        std::ofstream(Native(Name), std::ios::binary) << Bytes;
        return Path(Name);
    }

private:
    std::filesystem::path Root;
};
