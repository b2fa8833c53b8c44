/*
 * Compares the live reflection registry with a table of expectations by writing both as text lines
 * of one format. ExpectPackageMatches has pending types registered, gathers what lies directly in
 * the package, and compares the signatures and the names of structs and classes. It then goes
 * through each listed struct and class that exists and compares its contents line by line. Both
 * sides share the same formatting helpers, so a differing line means differing data. A separate
 * check covers how a plugin module is known to the module manager.
 */
#include "TestSupport/RegistryExpectations.h"

#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"
#include "UObject/Class.h"
#include "UObject/FlagNames.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using FLines = std::vector<std::string>;

// Flags are compared as joined names, so a failure shows which flag differs instead of two
// numbers.
template <typename EnumType>
std::string Flags(EnumType Value)
{
    return "[" + StringConv::ToUtf8(JoinFlagNames(Value)) + "]";
}

std::string Utf8(const TCHAR* Text)
{
    return StringConv::ToUtf8(FString(Text));
}

// Both sides build their rows here, so a change of format cannot make them disagree. Prefix "  ",
// name "Key" and type "FString" give "  Key: FString " and then the flags.
std::string PropertyLine(const std::string& Prefix, const std::string& Name, const std::string& Type,
                         const std::string& FlagText)
{
    return Prefix + Name + ": " + Type + " " + FlagText;
}

void AddExpectedProperties(FLines& Lines, const std::string& Prefix,
                           const std::vector<FExpectedProperty>& Properties)
{
    for (const FExpectedProperty& Property : Properties)
    {
        Lines.push_back(
            PropertyLine(Prefix, Utf8(Property.Name), Utf8(Property.Type), Flags(Property.Flags)));
    }
}

// Takes the common base UStruct, so the same code lists the parameters of a function, the members
// of a struct and the properties of a class.
void AddLiveProperties(FLines& Lines, const std::string& Prefix, const UStruct& Struct)
{
    for (const auto& Property : Struct.GetProperties())
    {
        Lines.push_back(PropertyLine(Prefix, StringConv::ToUtf8(Property->GetName()),
                                     StringConv::ToUtf8(Property->GetCPPType()),
                                     Flags(Property->GetPropertyFlags())));
    }
}

// One line for the function, then one indented line per parameter in table order. AddLiveFunction
// must emit the same layout.
void AddExpectedFunction(FLines& Lines, const std::string& Kind, const FExpectedFunction& Function)
{
    Lines.push_back(Kind + " " + Utf8(Function.Name) + " " + Flags(Function.Flags));
    AddExpectedProperties(Lines, "  ", Function.Params);
}

void AddLiveFunction(FLines& Lines, const std::string& Kind, const UFunction& Function)
{
    Lines.push_back(Kind + " " + StringConv::ToUtf8(Function.GetName()) + " " +
                    Flags(Function.FunctionFlags));
    AddLiveProperties(Lines, "  ", Function);
}

// Header, properties, functions: LiveClass has to keep this order too, because the lines are
// compared by position.
FLines ExpectedClass(const FExpectedClass& Class)
{
    FLines Lines{"class " + Utf8(Class.Name) + " : " + Utf8(Class.Base) + " " + Flags(Class.Flags)};
    AddExpectedProperties(Lines, "  property ", Class.Properties);
    for (const FExpectedFunction& Function : Class.Functions)
    {
        AddExpectedFunction(Lines, "function", Function);
    }
    return Lines;
}

FLines LiveClass(const UClass& Class)
{
    const UClass* Super = Class.GetSuperClass();
    // A class without a base shows "(none)", so its row in the table must give that text as Base.
    FLines Lines{"class " + StringConv::ToUtf8(Class.GetName()) + " : " +
                 (Super ? StringConv::ToUtf8(Super->GetPathName()) : std::string("(none)")) + " " +
                 Flags(Class.ClassFlags)};
    AddLiveProperties(Lines, "  property ", Class);
    for (const UFunction* Function : Class.GetFunctions())
    {
        AddLiveFunction(Lines, "function", *Function);
    }
    return Lines;
}

void ExpectNativeTable(const UClass& Class)
{
    // Every function is reachable by its name through the native table, in registration order.
    const auto& Table = Class.GetNativeFunctionTable();
    // The loop indexes both lists with one counter, so unequal lengths must end the check here.
    // The assertion leaves only this function; the caller goes on to the next class.
    ASSERT_EQ(Table.Num(), Class.GetFunctions().Num());
    for (int32 Index = 0; Index < Table.Num(); ++Index)
    {
        const UFunction* Function = Class.GetFunctions()[Index];
        EXPECT_EQ(Table[Index].Name, Function->GetName());
        EXPECT_NE(Table[Index].Pointer, nullptr) << StringConv::ToUtf8(Function->GetName());
        // The table, the function object and the lookup by name have to agree: the same native
        // pointer at the same index, and the name must find this very object.
        EXPECT_EQ(Table[Index].Pointer, Function->GetNativeFunc());
        EXPECT_EQ(Class.FindFunctionByName(Function->GetName()), Function);
    }
}

// Line by line, so that a failure names the one row that differs.
void ExpectSameLines(const FLines& Live, const FLines& Expected)
{
    // Runs to the longer list, so surplus rows show up on either side. With three live lines and
    // four expected, the fourth compares "(nothing)" with the listed row. A row missing in the
    // middle shifts those after it, so the first failure is the one to look at.
    const size_t Count = std::max(Live.size(), Expected.size());
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const std::string LiveLine = Index < Live.size() ? Live[Index] : "(nothing)";
        const std::string ExpectedLine = Index < Expected.size() ? Expected[Index] : "(nothing)";
        EXPECT_EQ(LiveLine, ExpectedLine)
            << "registered (first) and listed (second) differ at line " << Index + 1;
    }
}

// Serves any row type with a Name. Sorting makes the comparison independent of the order in the
// table, as the live names are sorted as well.
template <typename T>
std::vector<std::string> SortedNames(const std::vector<T>& Rows)
{
    std::vector<std::string> Names;
    for (const T& Row : Rows)
    {
        Names.push_back(Utf8(Row.Name));
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}
} // namespace

void ExpectPackageMatches(const FExpectedPackage& Expected)
{
    // Adds the package name to the failures reported below, including those from the helpers.
    SCOPED_TRACE(Utf8(Expected.Name));
    // Must come before the lookup: types still waiting for registration would otherwise be missing
    // from the registry.
    ProcessNewlyLoadedUObjects();
    const UPackage* Package = FindObject<UPackage>(FString(Expected.Name));
    // The package is dereferenced next and used as the filter below, so nothing further can be
    // checked without it.
    ASSERT_NE(Package, nullptr);
    EXPECT_TRUE(EnumHasAnyFlags(Package->GetPackageFlags(), PKG_CompiledIn));

    FLines ExpectedSignatures;
    for (const FExpectedFunction& Signature : Expected.Signatures)
    {
        AddExpectedFunction(ExpectedSignatures, "delegate", Signature);
    }
    FLines LiveSignatures;
    std::vector<std::string> LiveStructs;
    std::vector<std::string> LiveClasses;
    for (UObject* Object : GetAllObjects())
    {
        // Only objects directly inside the package count. A function owned by a class has that
        // class as its outer and is left to LiveClass, so the functions that pass are listed as
        // delegate signatures.
        if (Object->GetOuter() != Package)
        {
            continue;
        }
        if (const auto* Function = dynamic_cast<const UFunction*>(Object))
        {
            AddLiveFunction(LiveSignatures, "delegate", *Function);
        }
        else if (dynamic_cast<const UScriptStruct*>(Object) != nullptr)
        {
            LiveStructs.push_back(StringConv::ToUtf8(Object->GetName()));
        }
        else if (dynamic_cast<const UClass*>(Object) != nullptr)
        {
            LiveClasses.push_back(StringConv::ToUtf8(Object->GetName()));
        }
    }
    // Signatures are compared in the order the object list gives them, so their order in the table
    // matters. For structs and classes only the set of names is compared here.
    ExpectSameLines(LiveSignatures, ExpectedSignatures);
    std::sort(LiveStructs.begin(), LiveStructs.end());
    std::sort(LiveClasses.begin(), LiveClasses.end());
    EXPECT_EQ(LiveStructs, SortedNames(Expected.Structs));
    EXPECT_EQ(LiveClasses, SortedNames(Expected.Classes));

    for (const FExpectedStruct& Struct : Expected.Structs)
    {
        // Objects are found by path, package and name joined by a dot: a struct Foo in
        // "/Script/Cairnbox" is "/Script/Cairnbox.Foo".
        const auto* Live =
            FindObject<UScriptStruct>(FString(Expected.Name) + TEXT(".") + FString(Struct.Name));
        if (Live == nullptr)
        {
            continue; // already reported
        }
        FLines ExpectedMembers{"struct " + Utf8(Struct.Name)};
        AddExpectedProperties(ExpectedMembers, "  member ", Struct.Members);
        FLines LiveMembers{"struct " + StringConv::ToUtf8(Live->GetName())};
        AddLiveProperties(LiveMembers, "  member ", *Live);
        ExpectSameLines(LiveMembers, ExpectedMembers);
    }
    for (const FExpectedClass& Class : Expected.Classes)
    {
        const UClass* Live = FindObject<UClass>(FString(Expected.Name) + TEXT(".") + FString(Class.Name));
        if (Live == nullptr)
        {
            continue; // already reported
        }
        // The text comparison covers names, order and flags; the native table is checked
        // separately because its pointers do not appear in the lines.
        ExpectSameLines(LiveClass(*Live), ExpectedClass(Class));
        ExpectNativeTable(*Live);
    }
}

void ExpectDefaultStaticModule(const TCHAR* ModuleName)
{
    FModuleManager& Manager = FModuleManager::Get();
    const FString Name(ModuleName);
    // Checked apart from loading, so a failure tells an unregistered name from a module that did
    // not load.
    EXPECT_TRUE(Manager.GetRegisteredModuleNames().Contains(Name)) << Utf8(ModuleName);
    IModuleInterface* Module = Manager.LoadModule(Name);
    // Ends the check on null, since the module is dereferenced below.
    ASSERT_NE(Module, nullptr) << Utf8(ModuleName);
    // The cast also accepts a class derived from the default module, so the two checks after it
    // still tell something of their own.
    EXPECT_NE(dynamic_cast<FDefaultModuleImpl*>(Module), nullptr);
    EXPECT_FALSE(Module->IsGameModule());
    EXPECT_NE(Manager.GetPrimaryGameModuleName(), Name);
}
