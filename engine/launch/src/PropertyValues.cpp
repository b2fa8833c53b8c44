#include "Launch/PropertyValues.h"

#include "Containers/StringConv.h"
#include "Math/Color.h"
#include "Misc/DateTime.h"
#include "UObject/Class.h"
#include "Json/JsonReader.h"
#include "Json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
// One constructed value of a property, destroyed with the holder.
class FParmValue
{
public:
    explicit FParmValue(const FProperty& InProperty) : Property(InProperty)
    {
        const auto Alignment =
            static_cast<size_t>(std::max<int32>(Property.GetMinAlignment(), alignof(std::max_align_t)));
        const auto Size = (static_cast<size_t>(Property.GetSize()) + Alignment - 1) / Alignment * Alignment;
        Data = std::aligned_alloc(Alignment, Size);
        Property.InitializeValue(Data);
    }
    ~FParmValue()
    {
        Property.DestroyValue(Data);
        std::free(Data);
    }
    FParmValue(const FParmValue&) = delete;
    FParmValue& operator=(const FParmValue&) = delete;
    void* Get() { return Data; }

private:
    const FProperty& Property;
    void* Data;
};

bool IsStruct(const FProperty& Property, const TCHAR* Name)
{
    const FStructProperty* Struct = CastField<FStructProperty>(&Property);
    return Struct != nullptr && Struct->Struct->GetName() == Name;
}

// The whole text as one decimal number of type T, with an optional sign ("nan" and "inf" for floats).
template <typename T>
bool ParseNumber(const FString& Text, T& Out)
{
    const std::string Utf8 = StringConv::ToUtf8(Text);
    const char* Begin = Utf8.data();
    const char* End = Begin + Utf8.size();
    if (Begin != End && *Begin == '+')
    {
        ++Begin;
        if (Begin != End && *Begin == '-')
        {
            return false;
        }
    }
    const auto [Ptr, Error] = std::from_chars(Begin, End, Out);
    return Begin != End && Error == std::errc() && Ptr == End;
}

FString NumberText(float Value)
{
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return FString::FromAscii(std::string_view(Buffer, static_cast<size_t>(Result.ptr - Buffer)));
}

FJsonValue FloatJson(float Value)
{
    return std::isfinite(Value) ? FJsonValue::MakeNumberText(NumberText(Value)) : FJsonValue::MakeNull();
}

bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest, FString& OutError);

bool ImportNumberJson(const FProperty& Property, const FJsonValue& Json, void* Dest, FString& OutError)
{
    if (Json.GetKind() != EJson::Number)
    {
        OutError = TEXT("expected a number for ") + Property.GetName();
        return false;
    }
    return PropertyValues::ImportText(Property, Json.GetNumberText(), Dest, OutError);
}

bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest, FString& OutError)
{
    if (CastField<FStrProperty>(&Property))
    {
        if (Json.GetKind() != EJson::String)
        {
            OutError = TEXT("expected a JSON string for ") + Property.GetName();
            return false;
        }
        *static_cast<FString*>(Dest) = Json.AsString();
        return true;
    }
    if (CastField<FBoolProperty>(&Property))
    {
        if (Json.GetKind() != EJson::Boolean)
        {
            OutError = TEXT("expected true or false for ") + Property.GetName();
            return false;
        }
        *static_cast<bool*>(Dest) = Json.AsBool();
        return true;
    }
    if (CastField<FIntProperty>(&Property) || CastField<FInt64Property>(&Property) ||
        CastField<FFloatProperty>(&Property))
    {
        return ImportNumberJson(Property, Json, Dest, OutError);
    }
    if (IsStruct(Property, TEXT("LinearColor")))
    {
        if (Json.GetKind() != EJson::Array || Json.AsArray().Num() != 4)
        {
            OutError = TEXT("expected [R,G,B,A] for ") + Property.GetName();
            return false;
        }
        FLinearColor& Color = *static_cast<FLinearColor*>(Dest);
        float* Channels[] = {&Color.R, &Color.G, &Color.B, &Color.A};
        for (int32 Index = 0; Index < 4; ++Index)
        {
            const FJsonValue& Channel = Json.AsArray()[Index];
            if (Channel.GetKind() != EJson::Number || !ParseNumber(Channel.GetNumberText(), *Channels[Index]))
            {
                OutError = TEXT("expected four numbers for ") + Property.GetName();
                return false;
            }
        }
        return true;
    }
    if (IsStruct(Property, TEXT("DateTime")))
    {
        if (Json.GetKind() == EJson::String || Json.GetKind() == EJson::Number)
        {
            return PropertyValues::ImportText(
                Property, Json.GetKind() == EJson::String ? Json.AsString() : Json.GetNumberText(), Dest,
                OutError);
        }
        OutError = TEXT("expected ticks or an ISO date for ") + Property.GetName();
        return false;
    }
    if (const FArrayProperty* Array = CastField<FArrayProperty>(&Property))
    {
        if (Json.GetKind() != EJson::Array)
        {
            OutError = TEXT("expected a JSON array for ") + Property.GetName();
            return false;
        }
        for (const FJsonValue& Element : Json.AsArray())
        {
            if (!ImportJson(*Array->Inner, Element, Array->AddElement(Dest), OutError))
            {
                return false;
            }
        }
        return true;
    }
    if (const FMapProperty* Map = CastField<FMapProperty>(&Property))
    {
        if (Json.GetKind() != EJson::Object)
        {
            OutError = TEXT("expected a JSON object for ") + Property.GetName();
            return false;
        }
        for (const auto& Member : Json.AsObject())
        {
            // Keys arrive as JSON member names; a string key takes the name as it stands.
            FParmValue Key(*Map->KeyProp);
            FParmValue Value(*Map->ValueProp);
            if (!ImportJson(*Map->KeyProp, FJsonValue::MakeString(Member.Key), Key.Get(), OutError) ||
                !ImportJson(*Map->ValueProp, Member.Value, Value.Get(), OutError))
            {
                return false;
            }
            Map->Add(Dest, Key.Get(), Value.Get());
        }
        return true;
    }
    OutError = FString(TEXT("values of type ")) + Property.GetCPPType() +
               TEXT(" cannot be given on the command line");
    return false;
}
} // namespace

bool PropertyValues::ImportText(const FProperty& Property, const FString& Text, void* Dest, FString& OutError)
{
    const auto Fail = [&](const TCHAR* Expected)
    {
        OutError = TEXT("'") + Text + TEXT("' is not ") + Expected;
        return false;
    };
    if (CastField<FStrProperty>(&Property))
    {
        if (!Text.StartsWith(FString(TEXT("\""))))
        {
            *static_cast<FString*>(Dest) = Text;
            return true;
        }
    }
    else if (CastField<FBoolProperty>(&Property))
    {
        if (Text == TEXT("true") || Text == TEXT("false"))
        {
            *static_cast<bool*>(Dest) = Text == TEXT("true");
            return true;
        }
        return Fail(TEXT("true or false"));
    }
    else if (CastField<FIntProperty>(&Property))
    {
        return ParseNumber(Text, *static_cast<int32*>(Dest)) || Fail(TEXT("a 32-bit integer"));
    }
    else if (CastField<FInt64Property>(&Property))
    {
        return ParseNumber(Text, *static_cast<int64*>(Dest)) || Fail(TEXT("a 64-bit integer"));
    }
    else if (CastField<FFloatProperty>(&Property))
    {
        return ParseNumber(Text, *static_cast<float*>(Dest)) || Fail(TEXT("a number"));
    }
    else if (IsStruct(Property, TEXT("DateTime")))
    {
        // Ticks outside the years 1 to 9999 have no ISO form to print or read back.
        int64 Ticks = 0;
        if (ParseNumber(Text, Ticks))
        {
            if (Ticks < FDateTime::MinValue().GetTicks() || Ticks > FDateTime::MaxValue().GetTicks())
            {
                return Fail(TEXT("ticks or a date YYYY-MM-DDTHH:MM:SS[.mmm]"));
            }
            *static_cast<FDateTime*>(Dest) = FDateTime(Ticks);
            return true;
        }
        return FDateTime::ParseIso8601(Text, *static_cast<FDateTime*>(Dest)) ||
               Fail(TEXT("ticks or a date YYYY-MM-DDTHH:MM:SS[.mmm]"));
    }
    FJsonValue Json;
    FString JsonError;
    if (!ParseJson(Text, Json, JsonError))
    {
        OutError = TEXT("'") + Text + TEXT("' is not valid JSON: ") + JsonError;
        return false;
    }
    return ImportJson(Property, Json, Dest, OutError);
}

FJsonValue PropertyValues::ExportJson(const FProperty& Property, const void* Value)
{
    if (CastField<FStrProperty>(&Property))
    {
        return FJsonValue::MakeString(*static_cast<const FString*>(Value));
    }
    if (CastField<FBoolProperty>(&Property))
    {
        return FJsonValue::MakeBoolean(*static_cast<const bool*>(Value));
    }
    if (CastField<FIntProperty>(&Property))
    {
        return FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), *static_cast<const int32*>(Value)));
    }
    if (CastField<FInt64Property>(&Property))
    {
        return FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), *static_cast<const int64*>(Value)));
    }
    if (CastField<FFloatProperty>(&Property))
    {
        return FloatJson(*static_cast<const float*>(Value));
    }
    if (IsStruct(Property, TEXT("DateTime")))
    {
        const FDateTime& Date = *static_cast<const FDateTime*>(Value);
        FJsonValue Result = FJsonValue::MakeObject({});
        Result.AddObjectMember(FString(TEXT("ticks")),
                               FJsonValue::MakeNumberText(FString::Printf(TEXT("%d"), Date.GetTicks())));
        Result.AddObjectMember(FString(TEXT("iso")), FJsonValue::MakeString(Date.ToIso8601()));
        return Result;
    }
    if (IsStruct(Property, TEXT("LinearColor")))
    {
        const FLinearColor& Color = *static_cast<const FLinearColor*>(Value);
        return FJsonValue::MakeArray(
            {FloatJson(Color.R), FloatJson(Color.G), FloatJson(Color.B), FloatJson(Color.A)});
    }
    if (const FStructProperty* Struct = CastField<FStructProperty>(&Property))
    {
        FJsonValue Result = FJsonValue::MakeObject({});
        for (const auto& Member : Struct->Struct->GetProperties())
        {
            Result.AddObjectMember(Member->GetName(),
                                   ExportJson(*Member, Member->ContainerPtrToValuePtr(Value)));
        }
        return Result;
    }
    if (const FArrayProperty* Array = CastField<FArrayProperty>(&Property))
    {
        FJsonValue Result = FJsonValue::MakeArray({});
        for (int32 Index = 0; Index < Array->Num(Value); ++Index)
        {
            Result.AddArrayElement(ExportJson(*Array->Inner, Array->GetElement(Value, Index)));
        }
        return Result;
    }
    if (const FMapProperty* Map = CastField<FMapProperty>(&Property))
    {
        struct FContext
        {
            const FMapProperty* Map;
            FJsonValue Pairs;
        } Context{Map, FJsonValue::MakeArray({})};
        Map->ForEach(
            Value,
            [](const void* Key, const void* Item, void* Raw)
            {
                FContext& Ctx = *static_cast<FContext*>(Raw);
                Ctx.Pairs.AddArrayElement(FJsonValue::MakeArray(
                    {ExportJson(*Ctx.Map->KeyProp, Key), ExportJson(*Ctx.Map->ValueProp, Item)}));
            },
            &Context);
        return Context.Pairs;
    }
    if (CastField<FObjectProperty>(&Property))
    {
        const UObject* Object = *static_cast<UObject* const*>(Value);
        return Object ? FJsonValue::MakeString(Object->GetPathName()) : FJsonValue::MakeNull();
    }
    return FJsonValue::MakeNull();
}

FString PropertyValues::ExportText(const FProperty& Property, const void* Value)
{
    if (CastField<FStrProperty>(&Property))
    {
        return *static_cast<const FString*>(Value);
    }
    if (IsStruct(Property, TEXT("DateTime")))
    {
        const FDateTime& Date = *static_cast<const FDateTime*>(Value);
        const FString Iso = Date.ToIso8601();
        return Iso.IsEmpty() ? FString::Printf(TEXT("%d ticks"), Date.GetTicks()) : Iso;
    }
    if (CastField<FObjectProperty>(&Property))
    {
        const UObject* Object = *static_cast<UObject* const*>(Value);
        return Object ? Object->GetPathName() : FString(TEXT("None"));
    }
    const FJsonValue Json = ExportJson(Property, Value);
    return WriteJsonCompact(Json);
}
