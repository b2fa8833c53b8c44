#include "Launch/RegistryListing.h"

#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "Json/JsonWriter.h"

namespace
{
template <typename EnumType>
struct FFlagName
{
    EnumType Flag;
    const TCHAR* Name;
};

const FFlagName<EPropertyFlags> PropertyFlagNames[] = {
    {CPF_Edit, TEXT("CPF_Edit")},
    {CPF_ConstParm, TEXT("CPF_ConstParm")},
    {CPF_BlueprintVisible, TEXT("CPF_BlueprintVisible")},
    {CPF_BlueprintReadOnly, TEXT("CPF_BlueprintReadOnly")},
    {CPF_Parm, TEXT("CPF_Parm")},
    {CPF_OutParm, TEXT("CPF_OutParm")},
    {CPF_ReturnParm, TEXT("CPF_ReturnParm")},
    {CPF_InstancedReference, TEXT("CPF_InstancedReference")},
    {CPF_ReferenceParm, TEXT("CPF_ReferenceParm")},
    {CPF_BlueprintAssignable, TEXT("CPF_BlueprintAssignable")},
    {CPF_NativeAccessSpecifierPublic, TEXT("CPF_NativeAccessSpecifierPublic")},
};

const FFlagName<EFunctionFlags> FunctionFlagNames[] = {
    {FUNC_Final, TEXT("FUNC_Final")},
    {FUNC_Native, TEXT("FUNC_Native")},
    {FUNC_Event, TEXT("FUNC_Event")},
    {FUNC_Static, TEXT("FUNC_Static")},
    {FUNC_MulticastDelegate, TEXT("FUNC_MulticastDelegate")},
    {FUNC_Public, TEXT("FUNC_Public")},
    {FUNC_Delegate, TEXT("FUNC_Delegate")},
    {FUNC_HasOutParms, TEXT("FUNC_HasOutParms")},
    {FUNC_HasDefaults, TEXT("FUNC_HasDefaults")},
    {FUNC_BlueprintCallable, TEXT("FUNC_BlueprintCallable")},
    {FUNC_BlueprintPure, TEXT("FUNC_BlueprintPure")},
};

const FFlagName<EClassFlags> ClassFlagNames[] = {
    {CLASS_Abstract, TEXT("CLASS_Abstract")},
    {CLASS_Transient, TEXT("CLASS_Transient")},
    {CLASS_MatchedSerializers, TEXT("CLASS_MatchedSerializers")},
    {CLASS_Native, TEXT("CLASS_Native")},
    {CLASS_RequiredAPI, TEXT("CLASS_RequiredAPI")},
    {CLASS_HasInstancedReference, TEXT("CLASS_HasInstancedReference")},
};

template <typename EnumType, size_t N>
FJsonValue FlagList(EnumType Flags, const FFlagName<EnumType> (&Names)[N])
{
    FJsonValue List = FJsonValue::MakeArray({});
    for (const FFlagName<EnumType>& Entry : Names)
    {
        if (EnumHasAnyFlags(Flags, Entry.Flag))
        {
            List.AddArrayElement(FJsonValue::MakeString(FString(Entry.Name)));
        }
    }
    return List;
}

FJsonValue DescribeProperty(const FProperty& Property)
{
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Property.GetName()));
    Result.AddObjectMember(FString(TEXT("type")), FJsonValue::MakeString(Property.GetCPPType()));
    Result.AddObjectMember(FString(TEXT("property")),
                           FJsonValue::MakeString(FString(Property.GetClassName())));
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Property.GetPropertyFlags(), PropertyFlagNames));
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
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Function.FunctionFlags, FunctionFlagNames));
    Result.AddObjectMember(FString(TEXT("params")), DescribeProperties(Function));
    return Result;
}

FJsonValue DescribeClass(const UClass& Class)
{
    FJsonValue Result = FJsonValue::MakeObject({});
    Result.AddObjectMember(FString(TEXT("name")), FJsonValue::MakeString(Class.GetName()));
    Result.AddObjectMember(FString(TEXT("path")), FJsonValue::MakeString(Class.GetPathName()));
    const UClass* Super = Class.GetSuperClass();
    Result.AddObjectMember(FString(TEXT("base")),
                           Super ? FJsonValue::MakeString(Super->GetPathName()) : FJsonValue::MakeNull());
    Result.AddObjectMember(FString(TEXT("flags")), FlagList(Class.ClassFlags, ClassFlagNames));
    Result.AddObjectMember(FString(TEXT("properties")), DescribeProperties(Class));
    FJsonValue Functions = FJsonValue::MakeArray({});
    for (const UFunction* Function : Class.GetFunctions())
    {
        Functions.AddArrayElement(DescribeFunction(*Function));
    }
    Result.AddObjectMember(FString(TEXT("functions")), Functions);
    FJsonValue Table = FJsonValue::MakeArray({});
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
    const TArray<UObject*> Objects = GetAllObjects();
    // The engine's own packages first, then the modules' in the order they registered.
    TArray<UPackage*> Ordered;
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
            if (Object->GetOuter() != Package)
            {
                continue;
            }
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

const FJsonValue& Member(const FJsonValue& Object, const TCHAR* Name)
{
    for (const auto& Pair : Object.AsObject())
    {
        if (Pair.Key == Name)
        {
            return Pair.Value;
        }
    }
    static const FJsonValue Null = FJsonValue::MakeNull();
    return Null;
}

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
    const FJsonValue Registry = DescribeRegistry();
    return bJson ? WriteJsonCompact(Registry) : RegistryText(Registry);
}
