#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <string>

// Text loaded in pieces is decoded into storage it already owns; that must give exactly what FromUtf8
// gives, and leave the caller's storage past the decoded units as it was.
TEST(Utf8IntoTest, DecodesAsFromUtf8AndWritesOnlyTheUnitsItReturns)
{
    using namespace std::string_literals;
    const std::string Inputs[] = {
        ""s,
        "Link"s,
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 and a run of plain ASCII longer than sixteen bytes"s,
        "\x80\xBF"s,
        "\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xF8\xFF"s,
        "\xE2\x82"s,
        "\xF0\x9F\x98"s,
        "a\0b"s,
    };
    constexpr TCHAR Sentinel = u'#';
    for (const std::string& Bytes : Inputs)
    {
        const FString Expected = StringConv::FromUtf8(Bytes);
        std::u16string Room(Bytes.size() + 8, Sentinel);
        const size_t Written = StringConv::FromUtf8Into(Bytes, Room.data());
        EXPECT_EQ(Written, static_cast<size_t>(Expected.Len())) << Bytes;
        EXPECT_EQ(Room.substr(0, Written), Expected.Str()) << Bytes;
        EXPECT_EQ(Room.substr(Written), std::u16string(Room.size() - Written, Sentinel)) << Bytes;
    }
}
