// The command-line value reader, for every kind of property a call can take. The input is decoded as
// the command line decodes its arguments and read as a value of each kind in turn; for each kind:
//  - a refusal names its reason;
//  - an accepted value reads back from its own printed form (strings as JSON literals, dates as
//    ticks, maps as JSON objects) to a value that prints the same, and the JSON form of a value is
//    valid JSON.

#include "FuzzCheck.h"

#include "Containers/StringConv.h"
#include "Launch/CommandLineText.h"
#include "Launch/PropertyValues.h"
#include "Math/Color.h"
#include "Misc/DateTime.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"
#include "Json/JsonReader.h"
#include "Json/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A structure of the kind a plugin declares, read as a JSON object of its members by name.
struct FFuzzRecord
{
    DECLARE_USTRUCT(FFuzzRecord)

    FString Name;
    int32 Count = 0;
    TArray<int64> Sizes;
};

IMPLEMENT_USTRUCT(FFuzzRecord, "/Script/FuzzValues")
{
    REFLECT_MEMBER(Name, CPF_BlueprintVisible);
    REFLECT_MEMBER(Count, CPF_BlueprintVisible);
    REFLECT_MEMBER(Sizes, CPF_BlueprintVisible);
}

class UFuzzValueLibrary : public UObject
{
    DECLARE_UCLASS(UFuzzValueLibrary, UObject)
public:
    static void Values(const FString& Text, bool bFlag, int32 Small, int64 Big, float Ratio,
                       const FDateTime& When, FLinearColor Color, const TMap<FString, FString>& Data,
                       const TMap<FString, int64>& Sizes, const TArray<FString>& List,
                       const FFuzzRecord& Record)
    {
        (void)Text, (void)bFlag, (void)Small, (void)Big, (void)Ratio, (void)When, (void)Color, (void)Data,
            (void)Sizes, (void)List, (void)Record;
    }
};

IMPLEMENT_UPACKAGE(FuzzValues, "/Script/FuzzValues") {}

IMPLEMENT_UCLASS(UFuzzValueLibrary, "/Script/FuzzValues", CLASS_Native)
{
    REFLECT_FUNCTION(Values, FUNC_BlueprintCallable, TEXT("Text"), TEXT("bFlag"), TEXT("Small"), TEXT("Big"),
                     TEXT("Ratio"), TEXT("When"), TEXT("Color"), TEXT("Data"), TEXT("Sizes"), TEXT("List"),
                     TEXT("Record"));
}

namespace
{
UFunction* ValuesFunction()
{
    static UFunction* Function = []
    {
        ProcessNewlyLoadedUObjects();
        return UFuzzValueLibrary::StaticClass()->FindFunctionByName(FString(TEXT("Values")));
    }();
    return Function;
}

// The printed form of a value as the reader reads it back.
FString ReadableForm(const FProperty& Property, const void* Value)
{
    if (CastField<FStrProperty>(&Property))
    {
        return QuoteJsonString(*static_cast<const FString*>(Value));
    }
    if (const FStructProperty* Struct = CastField<FStructProperty>(&Property);
        Struct != nullptr && Struct->Struct->GetName() == TEXT("DateTime"))
    {
        return FString::Printf(TEXT("%d"), static_cast<const FDateTime*>(Value)->GetTicks());
    }
    const FJsonValue Json = PropertyValues::ExportJson(Property, Value);
    if (CastField<FMapProperty>(&Property))
    {
        // Maps print as [key, value] pairs and are read from an object; a string key is the member name.
        FJsonValue Object = FJsonValue::MakeObject({});
        for (const FJsonValue& Pair : Json.AsArray())
        {
            Object.AddObjectMember(Pair.AsArray()[0].AsString(), Pair.AsArray()[1]);
        }
        return WriteJsonCompact(Object);
    }
    return WriteJsonCompact(Json);
}

// A float that is not finite prints as null, which is no number to read back.
bool HasNull(const FJsonValue& Json)
{
    if (Json.GetKind() == EJson::Null)
    {
        return true;
    }
    for (const FJsonValue& Element : Json.AsArray())
    {
        if (HasNull(Element))
        {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = CommandLineText::Decode(std::string_view(reinterpret_cast<const char*>(Data), Size));
    UFunction* Function = ValuesFunction();
    FUZZ_CHECK(Function != nullptr);
    for (const auto& Owned : Function->GetProperties())
    {
        const FProperty& Property = *Owned;
        FParmBlock First(Function);
        void* Value = First.GetValuePtr(&Property);
        FString Error;
        if (!PropertyValues::ImportText(Property, Text, Value, Error))
        {
            FUZZ_CHECK(!Error.IsEmpty());
            continue;
        }
        const FJsonValue Json = PropertyValues::ExportJson(Property, Value);
        FJsonValue Reparsed;
        FUZZ_CHECK(ParseJson(WriteJsonCompact(Json), Reparsed, Error));
        const FString Printed = PropertyValues::ExportText(Property, Value);
        if (HasNull(Json))
        {
            continue;
        }
        FParmBlock Second(Function);
        void* Again = Second.GetValuePtr(&Property);
        FUZZ_CHECK(PropertyValues::ImportText(Property, ReadableForm(Property, Value), Again, Error));
        FUZZ_CHECK(PropertyValues::ExportText(Property, Again) == Printed);
    }
    return 0;
}
