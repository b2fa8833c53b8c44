/*
 * Defines how each plain C++ value type is read from the command line and printed, and picks the
 * value type for a property. A specialisation of TCommandLineValue holds the conversions of one
 * type, and TValueType wraps it in the virtual interface, falling back to the JSON defaults of
 * FValueType where the specialisation has no text form. FindValueType keeps one instance of each
 * in a fixed table, together with the structural types, and returns the first that describes the
 * property. The specialisations must stand before that function, because it instantiates
 * TValueType for each of them.
 */
#include "ValueType.h"

#include "Containers/StringConv.h"
#include "Math/Color.h"
#include "Misc/DateTime.h"
#include "StructuralValueTypes.h"
#include "UObject/PropertyTraits.h"
#include "Json/JsonReader.h"
#include "Json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace
{
// The whole text as one decimal number of type T, with an optional sign ("nan" and "inf" for floats).
template <typename T>
bool ParseNumber(const FString& Text, T& Out)
{
    const std::string Utf8 = StringConv::ToUtf8(Text);
    const char* Begin = Utf8.data();
    const char* End = Begin + Utf8.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is skipped here. Without
    // the second test, +-5 would be read as -5.
    if (Begin != End && *Begin == '+')
    {
        ++Begin;
        if (Begin != End && *Begin == '-')
        {
            return false;
        }
    }
    // from_chars stops at the first character that does not fit, so the end is compared to refuse
    // 12x, and the error code refuses 2147483648 for an int32. Out may be written even when the
    // result is false: 12x stores 12 before the comparison fails.
    const auto [Ptr, Error] = std::from_chars(Begin, End, Out);
    return Begin != End && Error == std::errc() && Ptr == End;
}

FString NotA(const FString& Text, const TCHAR* Expected)
{
    return TEXT("'") + Text + TEXT("' is not ") + Expected;
}

FJsonValue FloatJson(float Value)
{
    if (!std::isfinite(Value))
    {
        return FJsonValue::MakeNull();
    }
    char Buffer[64];
    // Gives the shortest text that reads back as the same float, so 0.1f prints as 0.1 and not
    // with the extra digits of a double. The text has no terminating zero, which is why its length
    // is taken from the returned pointer.
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return FJsonValue::MakeNumberText(
        FString::FromAscii(std::string_view(Buffer, static_cast<size_t>(Result.ptr - Buffer))));
}

// Numbers are decimal text on the command line and JSON numbers inside JSON values.
template <typename T>
struct TNumberValue
{
    static bool FromText(const FProperty&, const FString& Text, T& Out, FString& OutError)
    {
        if (ParseNumber(Text, Out))
        {
            return true;
        }
        // Expected comes from the specialisation that derives from this struct, so every numeric
        // type has to define it.
        OutError = NotA(Text, TCommandLineValue<T>::Expected);
        return false;
    }
    static bool FromJson(const FProperty& Property, const FJsonValue& Json, T& Out, FString& OutError)
    {
        if (Json.GetKind() != EJson::Number)
        {
            OutError = TEXT("expected a number for ") + Property.GetName();
            return false;
        }
        // Parses the number's own text, not a double, so a large int64 such as 9007199254740993
        // keeps its last digit. An integer type refuses 1.5, because parsing stops at the point.
        return FromText(Property, Json.GetNumberText(), Out, OutError);
    }
};

// True when the specialisation for T has a FromText of its own, inherited ones included.
// TValueType uses it to choose between that function and the JSON default.
template <typename T>
concept CHasFromText = requires(const FProperty& Property, const FString& Text, T& Out, FString& Error)
{
    TCommandLineValue<T>::FromText(Property, Text, Out, Error);
};
template <typename T>
concept CHasToText = requires(const T& Value)
{
    TCommandLineValue<T>::ToText(Value);
};

// The value type of one C++ type, from its TCommandLineValue.
template <typename T>
class TValueType final : public FValueType
{
    using FValue = TCommandLineValue<T>;

public:
    bool Describes(const FProperty& Property) const override
    {
        return TPropertyTypeTraits<T>::Describes(Property);
    }
    bool ImportText(const FProperty& Property, const FString& Text, void* Dest,
                    FString& OutError) const override
    {
        // The branch not taken is dropped at compile time, so a specialisation without FromText,
        // such as the one for colours, still compiles.
        if constexpr (CHasFromText<T>)
        {
            return FValue::FromText(Property, Text, *static_cast<T*>(Dest), OutError);
        }
        else
        {
            return FValueType::ImportText(Property, Text, Dest, OutError);
        }
    }
    bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest,
                    FString& OutError) const override
    {
        // Dest must point at a constructed T, because the conversion assigns to it.
        return FValue::FromJson(Property, Json, *static_cast<T*>(Dest), OutError);
    }
    FJsonValue ExportJson(const FProperty&, const void* Value) const override
    {
        return FValue::ToJson(*static_cast<const T*>(Value));
    }
    FString ExportText(const FProperty& Property, const void* Value) const override
    {
        // Types without ToText are shown as compact JSON: a bool, for example, reads true or
        // false.
        if constexpr (CHasToText<T>)
        {
            return FValue::ToText(*static_cast<const T*>(Value));
        }
        else
        {
            return FValueType::ExportText(Property, Value);
        }
    }
};
} // namespace

// Strings stand as they are, or are a JSON string literal when they start with '"' (so that any code
// unit, blanks and a leading quote included, can be given).
template <>
struct TCommandLineValue<FString>
{
    static bool FromText(const FProperty& Property, const FString& Text, FString& Out, FString& OutError)
    {
        // Only the first character decides. The text 12 or true is taken as that very string,
        // while text that starts with a quote must be a valid JSON string to its end or the import
        // fails.
        if (!Text.StartsWith(FString(TEXT("\""))))
        {
            Out = Text;
            return true;
        }
        // The qualified name calls the base version directly. A virtual call would land in
        // TValueType's ImportText, which calls this function again without end. The base version
        // parses the JSON and comes back through ImportJson to FromJson below.
        return FindValueType(Property)->FValueType::ImportText(Property, Text, &Out, OutError);
    }
    static bool FromJson(const FProperty& Property, const FJsonValue& Json, FString& Out, FString& OutError)
    {
        if (Json.GetKind() != EJson::String)
        {
            OutError = TEXT("expected a JSON string for ") + Property.GetName();
            return false;
        }
        Out = Json.AsString();
        return true;
    }
    static FJsonValue ToJson(const FString& Value) { return FJsonValue::MakeString(Value); }
    static FString ToText(const FString& Value) { return Value; }
};

template <>
struct TCommandLineValue<bool>
{
    static bool FromText(const FProperty&, const FString& Text, bool& Out, FString& OutError)
    {
        // These two words are the only forms taken; 1 or yes gives the error.
        if (Text == TEXT("true") || Text == TEXT("false"))
        {
            Out = Text == TEXT("true");
            return true;
        }
        OutError = NotA(Text, TEXT("true or false"));
        return false;
    }
    static bool FromJson(const FProperty& Property, const FJsonValue& Json, bool& Out, FString& OutError)
    {
        if (Json.GetKind() != EJson::Boolean)
        {
            OutError = TEXT("expected true or false for ") + Property.GetName();
            return false;
        }
        Out = Json.AsBool();
        return true;
    }
    static FJsonValue ToJson(bool Value) { return FJsonValue::MakeBoolean(Value); }
};

template <>
struct TCommandLineValue<int32> : TNumberValue<int32>
{
    static constexpr const TCHAR* Expected = TEXT("a 32-bit integer");
    static FJsonValue ToJson(int32 Value)
    {
        return FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), Value));
    }
};

template <>
struct TCommandLineValue<int64> : TNumberValue<int64>
{
    static constexpr const TCHAR* Expected = TEXT("a 64-bit integer");
    static FJsonValue ToJson(int64 Value)
    {
        return FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), Value));
    }
};

// Floats also take nan and inf; JSON has neither, so both print as null.
template <>
struct TCommandLineValue<float> : TNumberValue<float>
{
    // Inside JSON a float must be a JSON number, so the null printed for nan or inf is not read
    // back as a float.
    static constexpr const TCHAR* Expected = TEXT("a number");
    static FJsonValue ToJson(float Value) { return FloatJson(Value); }
};

// Dates are integer ticks or YYYY-MM-DDTHH:MM:SS[.mmm]; JSON gives both forms, people read the ISO
// text.
template <>
struct TCommandLineValue<FDateTime>
{
    static bool FromText(const FProperty&, const FString& Text, FDateTime& Out, FString& OutError)
    {
        // A local is needed because a failed parse can still write a number. For
        // 2024-01-02T03:04:05 the parser reads 2024, stops at the dash and returns false, and the
        // text then goes to the ISO parser. A bare 2024 is therefore 2024 ticks, not a year.
        int64 Ticks = 0;
        if (ParseNumber(Text, Ticks))
        {
            Out = FDateTime(Ticks);
            return true;
        }
        if (FDateTime::ParseIso8601(Text, Out))
        {
            return true;
        }
        OutError = NotA(Text, TEXT("ticks or a date YYYY-MM-DDTHH:MM:SS[.mmm]"));
        return false;
    }
    static bool FromJson(const FProperty& Property, const FJsonValue& Json, FDateTime& Out, FString& OutError)
    {
        // Both kinds go through FromText, so a JSON string of digits is read as ticks as well.
        // Taking strings also lets a date be the key of a map, whose keys arrive as strings.
        if (Json.GetKind() == EJson::String || Json.GetKind() == EJson::Number)
        {
            return FromText(Property,
                            Json.GetKind() == EJson::String ? Json.AsString() : Json.GetNumberText(), Out,
                            OutError);
        }
        OutError = TEXT("expected ticks or an ISO date for ") + Property.GetName();
        return false;
    }
    static FJsonValue ToJson(const FDateTime& Date)
    {
        FJsonValue Result = FJsonValue::MakeObject({});
        Result.AddObjectMember(FString(TEXT("ticks")),
                               FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), Date.GetTicks())));
        Result.AddObjectMember(FString(TEXT("iso")), FJsonValue::MakeString(Date.ToIso8601()));
        return Result;
    }
    static FString ToText(const FDateTime& Date)
    {
        const FString Iso = Date.ToIso8601();
        // When there is no ISO text for the date, the ticks are shown, so the output is never
        // blank.
        return Iso.IsEmpty() ? FString::Printf(TEXT("%d ticks"), Date.GetTicks()) : Iso;
    }
};

// Colours are [R,G,B,A].
template <>
struct TCommandLineValue<FLinearColor>
{
    static bool FromJson(const FProperty& Property, const FJsonValue& Json, FLinearColor& Out,
                         FString& OutError)
    {
        // Exactly four channels are needed; alpha cannot be left out. The kind is tested first, so
        // AsArray is called only on an array.
        if (Json.GetKind() != EJson::Array || Json.AsArray().Num() != 4)
        {
            OutError = TEXT("expected [R,G,B,A] for ") + Property.GetName();
            return false;
        }
        // Maps the position in the array to the channel, in the same order as ToJson writes them.
        float* Channels[] = {&Out.R, &Out.G, &Out.B, &Out.A};
        for (int32 Index = 0; Index < 4; ++Index)
        {
            const FJsonValue& Channel = Json.AsArray()[Index];
            // The kind is tested before the number text is read. Channels are written one at a
            // time, so [1,0.5,"x",1] sets R and G and then fails.
            if (Channel.GetKind() != EJson::Number || !ParseNumber(Channel.GetNumberText(), *Channels[Index]))
            {
                OutError = TEXT("expected four numbers for ") + Property.GetName();
                return false;
            }
        }
        return true;
    }
    static FJsonValue ToJson(const FLinearColor& Color)
    {
        // A channel that is nan or infinite prints as null, and FromJson does not take null for a
        // channel.
        return FJsonValue::MakeArray(
            {FloatJson(Color.R), FloatJson(Color.G), FloatJson(Color.B), FloatJson(Color.A)});
    }
};

bool FValueType::ImportText(const FProperty& Property, const FString& Text, void* Dest,
                            FString& OutError) const
{
    FJsonValue Json;
    FString JsonError;
    if (!ParseJson(Text, Json, JsonError))
    {
        OutError = TEXT("'") + Text + TEXT("' is not valid JSON: ") + JsonError;
        return false;
    }
    // A virtual call, so the parsed value goes to the reader of the actual value type. Arrays,
    // maps and structs take their command-line text by this path.
    return ImportJson(Property, Json, Dest, OutError);
}

FString FValueType::ExportText(const FProperty& Property, const void* Value) const
{
    return WriteJsonCompact(ExportJson(Property, Value));
}

const FValueType* FindValueType(const FProperty& Property)
{
    // The types of C++ values first: a reflected struct of the engine's (a date, a colour) has a form
    // of its own before the form every other struct takes.
    static const TValueType<FString> String;
    // These are static because the table below keeps their addresses and callers keep the returned
    // pointer. They are made once, on the first call, and hold no state.
    static const TValueType<bool> Bool;
    static const TValueType<int32> Int;
    static const TValueType<int64> Int64;
    static const TValueType<float> Float;
    static const TValueType<FDateTime> DateTime;
    static const TValueType<FLinearColor> LinearColor;
    // The order matters, since the search below stops at the first match. Dates and colours must
    // stay ahead of Structs, which accepts any struct property and would otherwise take them as
    // objects of members.
    static const FValueType* const Types[] = {
        &String,
        &Bool,
        &Int,
        &Int64,
        &Float,
        &DateTime,
        &LinearColor,
        &StructuralValueTypes::Arrays(),
        &StructuralValueTypes::Maps(),
        &StructuralValueTypes::Structs(),
        &StructuralValueTypes::Objects(),
        &StructuralValueTypes::Delegates(),
        &StructuralValueTypes::MulticastDelegates(),
    };
    for (const FValueType* Type : Types)
    {
        if (Type->Describes(Property))
        {
            return Type;
        }
    }
    // Callers must test for null: the importers turn it into an error message and the exporters
    // into a null value.
    return nullptr;
}
