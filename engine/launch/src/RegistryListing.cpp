/*
 * Walks the reflected objects of the compiled-in packages into one JSON tree, then returns that
 * tree as compact JSON or as indented text. The text is rendered from the tree and not from the
 * reflected objects, so the member names the describing functions write must stay the same as
 * those the text functions look up. The text shows less than the JSON: struct sizes, class paths,
 * native function names and the inner properties of containers appear only in the JSON.
 */
#include "Launch/RegistryListing.h"

#include "UObject/Class.h"
#include "UObject/FlagNames.h"
#include "UObject/UObjectGlobals.h"
#include "Json/JsonWriter.h"

namespace
{
// The names come from the flags' own definitions, so a new flag is listed once it is defined.
template <typename EnumType>
FJsonValue FlagList(EnumType Flags)
{
    FJsonValue List = FJsonValue::MakeArray({});
    for (const FString& Name : GetFlagNames(Flags))
    {
        List.AddArrayElement(FJsonValue::MakeString(Name));
    }
    return List;
}

// Calls itself for the parts of a container, so nesting of any depth is described. A map from
// strings to arrays of integers gets a key and a value, and that value gets an inner of its own. A
// struct property is not expanded here; it is given by its type name only.
FJsonValue DescribeProperty(const FProperty& Property)
{
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Property.GetName()));
    Result.AddObjectMember(FString(TEXT("type")), FJsonValue::MakeString(Property.GetCPPType()));
    Result.AddObjectMember(FString(TEXT("property")),
                           FJsonValue::MakeString(FString(Property.GetClassName())));
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Property.GetPropertyFlags()));
    if (const auto* Map = CastField<FMapProperty>(&Property))
    {
        Result.AddObjectMember(FString(TEXT("key")), DescribeProperty(*Map->KeyProp));
        Result.AddObjectMember(FString(TEXT("value")), DescribeProperty(*Map->ValueProp));
    }
    if (const auto* Array = CastField<FArrayProperty>(&Property))
    {
        Result.AddObjectMember(FString(TEXT("inner")), DescribeProperty(*Array->Inner));
    }
    return Result;
}

// Takes the common base UStruct, so the same code describes a function's parameters, a struct's
// members and a class's properties, in the order GetProperties gives them.
FJsonValue DescribeProperties(const UStruct& Struct)
{
    FJsonValue List = FJsonValue::MakeArray({});
    for (const auto& Property : Struct.GetProperties())
    {
        List.AddArrayElement(DescribeProperty(*Property));
    }
    return List;
}

FJsonValue DescribeFunction(const UFunction& Function)
{
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Function.GetName()));
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Function.FunctionFlags));
    Result.AddObjectMember(FString(TEXT("params")), DescribeProperties(Function));
    return Result;
}

FJsonValue DescribeClass(const UClass& Class)
{
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Class.GetName()));
    Result.AddObjectMember(FString(TEXT("path")), FJsonValue::MakeString(Class.GetPathName()));
    const UClass* Super = Class.GetSuperClass();
    // A class without a super class still gets the member, as a JSON null. RegistryText tests the
    // kind of this value to choose between the path and (none).
    Result.AddObjectMember(FString(TEXT("base")),
                           Super ? FJsonValue::MakeString(Super->GetPathName()) : FJsonValue::MakeNull());
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Class.ClassFlags));
    Result.AddObjectMember(FString(TEXT("properties")), DescribeProperties(Class));
    FJsonValue Functions = FJsonValue::MakeArray({});
    for (const UFunction* Function : Class.GetFunctions())
    {
        Functions.AddArrayElement(DescribeFunction(*Function));
    }
    Result.AddObjectMember(FString(TEXT("functions")), Functions);
    FJsonValue Table = FJsonValue::MakeArray({});
    // Only the names in the native function table are listed, apart from the reflected functions
    // above, so that the two lists can be compared.
    for (const auto& Entry : Class.GetNativeFunctionTable())
    {
        Table.AddArrayElement(FJsonValue::MakeString(Entry.Name));
    }
    Result.AddObjectMember(FString(TEXT("nativeFunctions")), Table);
    return Result;
}

FJsonValue DescribeRegistry()
{
    FJsonValue Packages = FJsonValue::MakeArray({});
    // Taken once and scanned again for each package below, so all packages are described from the
    // same set of objects.
    const TArray<UObject*> Objects = GetAllObjects();
    // The engine's own packages first, then the modules' in the order they registered.
    TArray<UPackage*> Ordered;
    // The names form the outer loop, so these two packages come out in this order whatever order
    // they registered in. A name that matches no package adds nothing.
    for (const TCHAR* EnginePackage : {TEXT("/Script/CoreUObject"), TEXT("/Script/Engine")})
    {
        for (UPackage* Package : GetCompiledInPackages())
        {
            if (Package->GetName() == EnginePackage)
            {
                Ordered.Add(Package);
            }
        }
    }
    for (UPackage* Package : GetCompiledInPackages())
    {
        // Keeps a package already placed by the loop above from being listed a second time.
        if (!Ordered.Contains(Package))
        {
            Ordered.Add(Package);
        }
    }
    for (UPackage* Package : Ordered)
    {
        FJsonValue Signatures = FJsonValue::MakeArray({});
        FJsonValue Structs = FJsonValue::MakeArray({});
        FJsonValue Classes = FJsonValue::MakeArray({});
        for (UObject* Object : Objects)
        {
            // Only objects directly inside the package are taken. A function whose outer is a
            // class is passed over here; the functions of a class are listed by DescribeClass from
            // the class itself.
            if (Object->GetOuter() != Package)
            {
                continue;
            }
            // A function found directly in a package is listed as a delegate signature. An object
            // that is none of the three kinds tested here is left out of the listing.
            if (const auto* Function = dynamic_cast<const UFunction*>(Object))
            {
                Signatures.AddArrayElement(DescribeFunction(*Function));
            }
            else if (const auto* Struct = dynamic_cast<const UScriptStruct*>(Object))
            {
                FJsonValue Entry = FJsonValue::MakeObject({});
                Entry.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Struct->GetName()));
                Entry.AddObjectMember(FString(TEXT("size")),
                                      FJsonValue::MakeNumber(Struct->GetPropertiesSize()));
                Entry.AddObjectMember(FString(TEXT("members")), DescribeProperties(*Struct));
                Structs.AddArrayElement(Entry);
            }
            else if (const auto* Class = dynamic_cast<const UClass*>(Object))
            {
                Classes.AddArrayElement(DescribeClass(*Class));
            }
        }
        FJsonValue Entry = FJsonValue::MakeObject({});
        Entry.AddObjectMember(FString(TEXT("package")), FJsonValue::MakeString(Package->GetName()));
        Entry.AddObjectMember(FString(TEXT("delegateSignatures")), Signatures);
        Entry.AddObjectMember(FString(TEXT("structs")), Structs);
        Entry.AddObjectMember(FString(TEXT("classes")), Classes);
        Packages.AddArrayElement(Entry);
    }
    FJsonValue Root = FJsonValue::MakeObject({});
    Root.AddObjectMember(FString(TEXT("packages")), Packages);
    return Root;
}

// Puts the separator before an item once there is text in front of it, so none trails at the end.
// The items A and B with the separator | give A|B, and an empty list gives an empty string, which
// callers print as []. Items must be JSON strings.
FString JoinStrings(const FJsonValue& List, const TCHAR* Separator)
{
    FString Result;
    for (const FJsonValue& Item : List.AsArray())
    {
        if (!Result.IsEmpty())
        {
            Result += Separator;
        }
        Result += Item.AsString();
    }
    return Result;
}

// Returns a reference into Object, so Object must outlive the result; RegistryText can hold such
// references because ListRegistry keeps the whole tree in a local. The search is linear and the
// first member of that name wins.
const FJsonValue& Member(const FJsonValue& Object, const TCHAR* Name)
{
    for (const auto& Pair : Object.AsObject())
    {
        if (Pair.Key == Name)
        {
            return Pair.Value;
        }
    }
    // Static because a reference to it is returned. A name that is not found gives this shared
    // null, not an error, so a misspelt name shows up only in what the caller does with the null.
    static const FJsonValue Null = FJsonValue::MakeNull();
    return Null;
}

// Writes one line for each parameter. With an indent of four spaces, a parameter Count of type
// int32 with flags A and B becomes "    Count: int32 [A|B]". The indent is plain leading text, so
// it may carry a word too, as the class properties do with "property".
void AppendParams(FString& Out, const FJsonValue& Params, const TCHAR* Indent)
{
    for (const FJsonValue& Param : Params.AsArray())
    {
        Out += FString(Indent) + Member(Param, TEXT("name")).AsString() + TEXT(": ") +
               Member(Param, TEXT("type")).AsString() + TEXT(" [") +
               JoinStrings(Member(Param, TEXT("flags")), TEXT("|")) + TEXT("]\n");
    }
}

// The same description as indented text.
FString RegistryText(const FJsonValue& Registry)
{
    FString Out;
    for (const FJsonValue& Package : Member(Registry, TEXT("packages")).AsArray())
    {
        Out += TEXT("package ") + Member(Package, TEXT("package")).AsString() + TEXT("\n");
        for (const FJsonValue& Signature : Member(Package, TEXT("delegateSignatures")).AsArray())
        {
            Out += TEXT("  delegate ") + Member(Signature, TEXT("name")).AsString() + TEXT(" [") +
                   JoinStrings(Member(Signature, TEXT("flags")), TEXT("|")) + TEXT("]\n");
            AppendParams(Out, Member(Signature, TEXT("params")), TEXT("    "));
        }
        for (const FJsonValue& Struct : Member(Package, TEXT("structs")).AsArray())
        {
            Out += TEXT("  struct ") + Member(Struct, TEXT("name")).AsString() + TEXT("\n");
            AppendParams(Out, Member(Struct, TEXT("members")), TEXT("    "));
        }
        for (const FJsonValue& Class : Member(Package, TEXT("classes")).AsArray())
        {
            // The base is null for a class without a super class, so its kind is tested before it
            // is read as a string.
            const FJsonValue& Base = Member(Class, TEXT("base"));
            Out += TEXT("  class ") + Member(Class, TEXT("name")).AsString() + TEXT(" : ") +
                   (Base.GetKind() == EJson::String ? Base.AsString() : FString(TEXT("(none)"))) +
                   TEXT(" [") + JoinStrings(Member(Class, TEXT("flags")), TEXT("|")) + TEXT("]\n");
            AppendParams(Out, Member(Class, TEXT("properties")), TEXT("    property "));
            for (const FJsonValue& Function : Member(Class, TEXT("functions")).AsArray())
            {
                Out += TEXT("    function ") + Member(Function, TEXT("name")).AsString() + TEXT(" [") +
                       JoinStrings(Member(Function, TEXT("flags")), TEXT("|")) + TEXT("]\n");
                AppendParams(Out, Member(Function, TEXT("params")), TEXT("      "));
            }
        }
    }
    return Out;
}
} // namespace

FString ListRegistry(bool bJson)
{
    // Both forms start from this tree, which must live until RegistryText returns because that
    // function works on references into it.
    const FJsonValue Registry = DescribeRegistry();
    return bJson ? WriteJsonCompact(Registry) : RegistryText(Registry);
}
