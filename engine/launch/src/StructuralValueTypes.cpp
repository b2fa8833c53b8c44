/*
 * Reads and prints the values whose shape is known only through reflection: containers, structs,
 * object pointers and delegates. Containers and structs take themselves apart and send each part
 * through ImportInner or ExportInner, which look up the value type of that part, so nested values
 * recurse through FindValueType. Imports write straight into the destination as they go, so after
 * a failure it may hold part of the value. Objects and delegates can only be printed. The
 * accessors at the end hand out one shared, stateless instance of each value type, which
 * FindValueType puts in its table.
 */
#include "StructuralValueTypes.h"

#include "UObject/Class.h"
#include "UObject/ScriptDelegates.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// One constructed value of a property, destroyed with the holder.
class FScratchValue
{
public:
    explicit FScratchValue(const FProperty& InProperty) : Property(InProperty)
    {
        // Raises the property's own alignment to at least that of max_align_t, so a property with
        // a small alignment still gives aligned_alloc a value it supports.
        const auto Alignment =
            static_cast<size_t>(std::max<int32>(Property.GetMinAlignment(), alignof(std::max_align_t)));
        // Rounds the size up to a multiple of the alignment, as aligned_alloc requires. With size
        // 20 and alignment 16 this is (20 + 15) / 16 * 16 = 32.
        const auto Size = (static_cast<size_t>(Property.GetSize()) + Alignment - 1) / Alignment * Alignment;
        Data = std::aligned_alloc(Alignment, Size);
        // The memory is raw until this call; the importers assign to the value at Dest and so need
        // it constructed.
        Property.InitializeValue(Data);
    }
    ~FScratchValue()
    {
        // The value must be destroyed while its memory is still there, since it may own memory of
        // its own.
        Property.DestroyValue(Data);
        std::free(Data);
    }
    // A copy would destroy the same value and free the same memory a second time.
    FScratchValue(const FScratchValue&) = delete;
    FScratchValue& operator=(const FScratchValue&) = delete;
    void* Get() { return Data; }

private:
    // Held by reference, so the property must outlive the holder; the destructor still uses it.
    const FProperty& Property;
    void* Data;
};

// Dest must point at a constructed value of this property. The lookup is made for the part's own
// property, so an array of maps reaches the map reader for each element.
bool ImportInner(const FProperty& Property, const FJsonValue& Json, void* Dest, FString& OutError)
{
    const FValueType* Type = FindValueType(Property);
    if (Type == nullptr)
    {
        OutError = FString(TEXT("values of type ")) + Property.GetCPPType() +
                   TEXT(" cannot be given on the command line");
        return false;
    }
    return Type->ImportJson(Property, Json, Dest, OutError);
}

// A part that has no value type prints as null, so the rest of the container or struct around it
// is still printed.
FJsonValue ExportInner(const FProperty& Property, const void* Value)
{
    const FValueType* Type = FindValueType(Property);
    return Type != nullptr ? Type->ExportJson(Property, Value) : FJsonValue::MakeNull();
}

// Sets the message and returns false, so an importer that never reads its type can return the call
// directly.
bool NotReadable(const FProperty& Property, FString& OutError)
{
    OutError = FString(TEXT("values of type ")) + Property.GetCPPType() +
               TEXT(" cannot be given on the command line");
    return false;
}

class FArrayValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        // The static_cast in the methods below relies on this test: FindValueType gives out this
        // value type only for properties that pass it.
        return CastField<FArrayProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest,
                    FString& OutError) const override
    {
        const auto& Array = static_cast<const FArrayProperty&>(Property);
        if (Json.GetKind() != EJson::Array)
        {
            OutError = TEXT("expected a JSON array for ") + Property.GetName();
            return false;
        }
        // Each element is added first and then read in place, after whatever the array already
        // holds. For an int32 array, [1,"x"] fails on the second element and leaves two elements
        // behind, so the contents of Dest count only when true is returned.
        for (const FJsonValue& Element : Json.AsArray())
        {
            if (!ImportInner(*Array.Inner, Element, Array.AddElement(Dest), OutError))
            {
                return false;
            }
        }
        return true;
    }
    FJsonValue ExportJson(const FProperty& Property, const void* Value) const override
    {
        const auto& Array = static_cast<const FArrayProperty&>(Property);
        FJsonValue Result = FJsonValue::MakeArray({});
        for (int32 Index = 0; Index < Array.Num(Value); ++Index)
        {
            Result.AddArrayElement(ExportInner(*Array.Inner, Array.GetElement(Value, Index)));
        }
        return Result;
    }
};

class FMapValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        return CastField<FMapProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest,
                    FString& OutError) const override
    {
        const auto& Map = static_cast<const FMapProperty&>(Property);
        if (Json.GetKind() != EJson::Object)
        {
            OutError = TEXT("expected a JSON object for ") + Property.GetName();
            return false;
        }
        // Members are added in the order they stand in the text (the reader keeps it), so the map
        // iterates in the order the user wrote and a file written from it, a JSON file say, follows that
        // order. A name given again replaces its entry in place, by the map's own rule.
        for (const auto& Member : Json.AsObject())
        {
            // Keys arrive as JSON member names; a string key takes the name as it stands.
            FScratchValue Key(*Map.KeyProp);
            // A new key and value are made for every member, so nothing carries over from the one
            // before, and the holders free both when a read fails.
            FScratchValue Value(*Map.ValueProp);
            // The key type must accept a JSON string, as strings and dates do. The pair is added
            // only when both halves have been read, so a failing member adds nothing, while the
            // members before it stay in the map.
            if (!ImportInner(*Map.KeyProp, FJsonValue::MakeString(Member.Key), Key.Get(), OutError) ||
                !ImportInner(*Map.ValueProp, Member.Value, Value.Get(), OutError))
            {
                return false;
            }
            Map.Add(Dest, Key.Get(), Value.Get());
        }
        return true;
    }
    FJsonValue ExportJson(const FProperty& Property, const void* Value) const override
    {
        // ForEach takes a callback and an untyped pointer, so the lambda captures nothing and
        // reaches the map property and the result through this struct. A map of a to 1 and b to 2
        // prints as [["a",1],["b",2]].
        struct FContext
        {
            const FMapProperty* Map;
            FJsonValue Pairs;
        } Context{&static_cast<const FMapProperty&>(Property), FJsonValue::MakeArray({})};
        Context.Map->ForEach(
            Value,
            [](const void* Key, const void* Item, void* Raw)
            {
                FContext& Ctx = *static_cast<FContext*>(Raw);
                Ctx.Pairs.AddArrayElement(FJsonValue::MakeArray(
                    {ExportInner(*Ctx.Map->KeyProp, Key), ExportInner(*Ctx.Map->ValueProp, Item)}));
            },
            &Context);
        return Context.Pairs;
    }
};

class FStructValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        return CastField<FStructProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest,
                    FString& OutError) const override
    {
        const UScriptStruct& Struct = *static_cast<const FStructProperty&>(Property).Struct;
        if (Json.GetKind() != EJson::Object)
        {
            OutError = TEXT("expected a JSON object of the members of ") + Struct.GetName() + TEXT(" for ") +
                       Property.GetName();
            return false;
        }
        // Only the members named in the JSON are written; the others keep the values Dest already
        // holds.
        for (const auto& Member : Json.AsObject())
        {
            const FProperty* Field = Struct.FindPropertyByName(Member.Key);
            // An unknown name fails the whole import, so a misspelt member is reported and not
            // silently dropped.
            if (Field == nullptr)
            {
                OutError = Struct.GetName() + TEXT(" has no member '") + Member.Key + TEXT("'");
                return false;
            }
            // Dest is the start of the struct; the field turns it into the address of its own
            // value inside it.
            if (!ImportInner(*Field, Member.Value, Field->ContainerPtrToValuePtr(Dest), OutError))
            {
                return false;
            }
        }
        return true;
    }
    FJsonValue ExportJson(const FProperty& Property, const void* Value) const override
    {
        FJsonValue Result = FJsonValue::MakeObject({});
        for (const auto& Member : static_cast<const FStructProperty&>(Property).Struct->GetProperties())
        {
            Result.AddObjectMember(Member->GetName(),
                                   ExportInner(*Member, Member->ContainerPtrToValuePtr(Value)));
        }
        return Result;
    }
};

// The readable form of a null object is None, where the JSON form has null.
FString PathOrNone(const UObject* Object)
{
    return Object ? Object->GetPathName() : FString(TEXT("None"));
}

class FObjectValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        return CastField<FObjectProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue&, void*, FString& OutError) const override
    {
        return NotReadable(Property, OutError);
    }
    FJsonValue ExportJson(const FProperty&, const void* Value) const override
    {
        // Value is the address of the pointer held by the property, not of the object, so it is
        // dereferenced once to get the object.
        const UObject* Object = *static_cast<UObject* const*>(Value);
        return Object ? FJsonValue::MakeString(Object->GetPathName()) : FJsonValue::MakeNull();
    }
    FString ExportText(const FProperty&, const void* Value) const override
    {
        return PathOrNone(*static_cast<UObject* const*>(Value));
    }
};

// Only an empty function name counts as unbound and gives null. When the name is set but
// GetUObject returns null, the result still gives the function, with a null object.
FJsonValue DelegateJson(const FScriptDelegate& Delegate)
{
    if (Delegate.GetFunctionName().IsEmpty())
    {
        return FJsonValue::MakeNull();
    }
    const UObject* Object = Delegate.GetUObject();
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("object")),
                           Object ? FJsonValue::MakeString(Object->GetPathName()) : FJsonValue::MakeNull());
    Result.AddObjectMember(FString(TEXT("function")), FJsonValue::MakeString(Delegate.GetFunctionName()));
    return Result;
}

class FDelegateValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        return CastField<FDelegateProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue&, void*, FString& OutError) const override
    {
        return NotReadable(Property, OutError);
    }
    FJsonValue ExportJson(const FProperty&, const void* Value) const override
    {
        return DelegateJson(*static_cast<const FScriptDelegate*>(Value));
    }
};

class FMulticastDelegateValues final : public FValueType
{
public:
    bool Describes(const FProperty& Property) const override
    {
        return CastField<FMulticastInlineDelegateProperty>(&Property) != nullptr;
    }
    bool ImportJson(const FProperty& Property, const FJsonValue&, void*, FString& OutError) const override
    {
        return NotReadable(Property, OutError);
    }
    FJsonValue ExportJson(const FProperty&, const void* Value) const override
    {
        FJsonValue Result = FJsonValue::MakeArray({});
        // Bindings are printed in the order of the invocation list. A delegate with no bindings
        // gives an empty array, where a single unbound delegate gives null.
        for (const FScriptDelegate& Binding :
             static_cast<const FMulticastScriptDelegate*>(Value)->GetInvocationList())
        {
            Result.AddArrayElement(DelegateJson(Binding));
        }
        return Result;
    }
};
} // namespace

namespace StructuralValueTypes
{
// The instance is made on the first call, so FindValueType can ask for it at any time without
// depending on the order in which source files are initialised. It then lives to the end of the
// program, which lets the table keep its address. The accessors below work the same way.
const FValueType& Arrays()
{
    static const FArrayValues Type;
    return Type;
}
const FValueType& Maps()
{
    static const FMapValues Type;
    return Type;
}
const FValueType& Structs()
{
    static const FStructValues Type;
    return Type;
}
const FValueType& Objects()
{
    static const FObjectValues Type;
    return Type;
}
const FValueType& Delegates()
{
    static const FDelegateValues Type;
    return Type;
}
const FValueType& MulticastDelegates()
{
    static const FMulticastDelegateValues Type;
    return Type;
}
} // namespace StructuralValueTypes
