#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace ESearchCase
{
enum Type
{
    CaseSensitive,
    IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
    FromStart,
    FromEnd,
};
}

// The engine's string: a sequence of UTF-16 code units, kept as they are given (unpaired surrogates
// included). Ignoring case always means folding 'A'-'Z' onto 'a'-'z' and nothing else.
//
// Unlike the engine, operator== compares exactly; comparisons that ignore case say so with
// Equals(..., ESearchCase::IgnoreCase).
class FString
{
public:
    FString() = default;
    FString(const TCHAR* Text) : Data(Text ? Text : u"") {}
    FString(const TCHAR* Text, int32 Count) : Data(Text, static_cast<size_t>(Count)) {}
    explicit FString(std::u16string Text) : Data(std::move(Text)) {}
    explicit FString(std::u16string_view Text) : Data(Text) {}

    // Only for ASCII text in the system's own code (literals and numbers); outside text goes through
    // the UTF-8 conversion.
    static FString FromAscii(std::string_view Ascii);

    int32 Len() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    const TCHAR* operator*() const { return Data.c_str(); }
    TCHAR operator[](int32 Index) const { return Data[static_cast<size_t>(Index)]; }
    TCHAR& operator[](int32 Index) { return Data[static_cast<size_t>(Index)]; }
    std::u16string_view View() const { return Data; }
    const std::u16string& Str() const { return Data; }

    void Empty() { Data.clear(); }
    void Reserve(int32 Count) { Data.reserve(static_cast<size_t>(Count)); }
    void AppendChars(const TCHAR* Text, int32 Count) { Data.append(Text, static_cast<size_t>(Count)); }
    void AppendChar(TCHAR Char) { Data.push_back(Char); }

    FString& operator+=(const FString& Other)
    {
        Data += Other.Data;
        return *this;
    }
    FString& operator+=(const TCHAR* Text)
    {
        Data += Text;
        return *this;
    }
    FString& operator+=(TCHAR Char)
    {
        Data += Char;
        return *this;
    }
    friend FString operator+(FString Lhs, const FString& Rhs) { return Lhs += Rhs; }
    friend FString operator+(FString Lhs, const TCHAR* Rhs) { return Lhs += Rhs; }
    friend FString operator+(const TCHAR* Lhs, const FString& Rhs) { return FString(Lhs) += Rhs; }

    bool operator==(const FString& Other) const { return Data == Other.Data; }
    bool operator==(const TCHAR* Other) const { return Data == Other; }
    bool operator<(const FString& Other) const { return Data < Other.Data; }

    bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
    bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    // Index of the first (or last) occurrence of Sub, or INDEX_NONE.
    int32 Find(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type Dir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
    bool Contains(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
    {
        return Find(Sub, SearchCase) != INDEX_NONE;
    }

    FString Left(int32 Count) const;
    FString Right(int32 Count) const;
    FString Mid(int32 Start, int32 Count = INT32_MAX) const;

    // Trimming removes the code units for which FChar::IsWhitespace holds.
    void TrimStartInline();
    void TrimEndInline();
    void TrimStartAndEndInline();
    FString TrimStart() const;
    FString TrimEnd() const;
    FString TrimStartAndEnd() const;

    // Type-checked printf: the format must be a string literal, so outside text can only ever be an
    // argument. Supports %s (FString or TCHAR*), %d and %i (integers), %u, %x and %X (integers, with an
    // optional 0 flag and width), %c and %%. As in C, %u, %x and %X print a signed argument as the
    // unsigned integer of its promoted width: int32(-1) gives FFFFFFFF. A text argument where a number
    // belongs (or the reverse), or a missing argument, is a programming error and fails a check.
    template <size_t N, typename... ArgTypes>
    static FString Printf(const TCHAR (&Format)[N], const ArgTypes&... Args);

    // Argument of the formatter; public only for Printf's template.
    struct FFormatArg
    {
        enum EKind
        {
            Signed,
            Unsigned,
            Text,
        } Kind;
        int64 SignedValue = 0;
        uint64 UnsignedValue = 0;
        std::u16string_view TextValue;
    };

private:
    static FString PrintfImpl(std::u16string_view Format, const FFormatArg* Args, int32 NumArgs);

    template <typename T>
    static FFormatArg MakeFormatArg(const T& Value)
    {
        if constexpr (std::is_same_v<T, FString>)
        {
            return {FFormatArg::Text, 0, 0, Value.View()};
        }
        else if constexpr (std::is_convertible_v<const T&, const TCHAR*>)
        {
            const TCHAR* Ptr = Value;
            return {FFormatArg::Text, 0, 0, Ptr ? std::u16string_view(Ptr) : std::u16string_view()};
        }
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        {
            // The unsigned reading keeps the promoted width of the argument, as C's does.
            using FPromotedUnsigned = std::make_unsigned_t<decltype(+Value)>;
            return {FFormatArg::Signed,
                    static_cast<int64>(Value),
                    static_cast<uint64>(static_cast<FPromotedUnsigned>(Value)),
                    {}};
        }
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        {
            return {FFormatArg::Unsigned, static_cast<int64>(Value), static_cast<uint64>(Value), {}};
        }
        else
        {
            static_assert(sizeof(T) == 0, "FString::Printf: unsupported argument type");
        }
    }

    std::u16string Data;
};

template <size_t N, typename... ArgTypes>
FString FString::Printf(const TCHAR (&Format)[N], const ArgTypes&... Args)
{
    const FFormatArg Packed[sizeof...(Args) + 1] = {MakeFormatArg(Args)..., FFormatArg{FFormatArg::Text}};
    return PrintfImpl(std::u16string_view(Format, N - 1), Packed, static_cast<int32>(sizeof...(Args)));
}

// Character classes with fixed, locale-independent rules.
struct FChar
{
    // White space is the Unicode White_Space set: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680,
    // U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. It never depends on the process locale.
    static bool IsWhitespace(TCHAR Char);
    static TCHAR ToLowerAscii(TCHAR Char) { return (Char >= u'A' && Char <= u'Z') ? TCHAR(Char + 32) : Char; }
    static bool IsDigit(TCHAR Char) { return Char >= u'0' && Char <= u'9'; }
};

// Case-folded hash for maps keyed by strings that compare ignoring ASCII case.
uint32 GetTypeHash(const FString& Value);

// Shows the string as ASCII, every other code unit as \uXXXX (GoogleTest finds it for failure output).
void PrintTo(const FString& Value, std::ostream* Out);
