#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// A fresh folder under the system's temp folder, removed with everything in it when the test ends.
class FTempFolder
{
public:
    FTempFolder()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "vellamor-channel-XXXXXX").string();
        if (::mkdtemp(Template.data()) != nullptr)
        {
            Path = Template;
        }
    }
    ~FTempFolder()
    {
        std::error_code Ignored;
        if (!Path.empty())
        {
            std::filesystem::remove_all(Path, Ignored);
        }
    }
    FTempFolder(const FTempFolder&) = delete;
    FTempFolder& operator=(const FTempFolder&) = delete;

    bool IsValid() const { return !Path.empty(); }
    const std::filesystem::path& Get() const { return Path; }
    FString Root() const { return ToFString(Path); }
    FString File(const std::string& Name) const { return ToFString(Path / Name); }

    // Writes the bytes exactly as given, creating parent folders.
    void Write(const std::string& Name, std::string_view Bytes) const
    {
        const std::filesystem::path Target = Path / Name;
        std::filesystem::create_directories(Target.parent_path());
        std::ofstream Out(Target, std::ios::binary | std::ios::trunc);
        Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }

    static FString ToFString(const std::filesystem::path& P) { return FString(P.u16string()); }

private:
    std::filesystem::path Path;
};

// Byte forms of a text in the encodings a channel file may use.
namespace ChannelTestBytes
{
inline std::string Utf8(std::u16string_view Text)
{
    std::string Out;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        char32_t Code = Text[Index];
        if (Code >= 0xD800 && Code < 0xDC00 && Index + 1 < Text.size())
        {
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[++Index] - 0xDC00);
        }
        if (Code < 0x80)
        {
            Out += static_cast<char>(Code);
        }
        else if (Code < 0x800)
        {
            Out += static_cast<char>(0xC0 | (Code >> 6));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
        else if (Code < 0x10000)
        {
            Out += static_cast<char>(0xE0 | (Code >> 12));
            Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
        else
        {
            Out += static_cast<char>(0xF0 | (Code >> 18));
            Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
            Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
    }
    return Out;
}

inline std::string Utf16(std::u16string_view Text, bool bLittleEndian)
{
    std::string Out;
    for (const char16_t Unit : Text)
    {
        const char Low = static_cast<char>(Unit & 0xFF);
        const char High = static_cast<char>(Unit >> 8);
        Out += bLittleEndian ? Low : High;
        Out += bLittleEndian ? High : Low;
    }
    return Out;
}

inline const std::string Utf8Bom = "\xEF\xBB\xBF";
inline const std::string Utf16LeBom = "\xFF\xFE";
inline const std::string Utf16BeBom = "\xFE\xFF";
} // namespace ChannelTestBytes

using FEntryList = std::vector<std::pair<std::u16string, std::u16string>>;

// The map's entries in iteration order, in a form GoogleTest can compare and print.
inline FEntryList EntriesOf(const TMap<FString, FString>& Map)
{
    FEntryList Out;
    for (const auto& Entry : Map)
    {
        Out.emplace_back(Entry.Key.Str(), Entry.Value.Str());
    }
    return Out;
}

inline void PrintTo(const FString& Value, std::ostream* Os)
{
    *Os << ::testing::PrintToString(Value.Str());
}
