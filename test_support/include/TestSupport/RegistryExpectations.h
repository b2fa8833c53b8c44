#pragma once

// The reflection registry as the modules must register it, written as data: one table per class of
// its functions in registration order, each with its flags and its parameters (name, C++ type, flags).
// A new operation adds one row. The check compares the table with the live registry and shows both
// side by side, as lines, when they differ.

#include "UObject/ObjectMacros.h"

#include <vector>

struct FExpectedProperty
{
    const TCHAR* Name;
    const TCHAR* Type; // as the property names its C++ type: "FString", "TMap<FString,int64>"
    EPropertyFlags Flags;
};

struct FExpectedFunction
{
    const TCHAR* Name;
    EFunctionFlags Flags;
    std::vector<FExpectedProperty> Params; // ReturnValue last
};

struct FExpectedClass
{
    const TCHAR* Name; // reflected name, without the U prefix
    const TCHAR* Base; // path of the base class
    EClassFlags Flags;
    std::vector<FExpectedFunction> Functions; // in registration order, which is the native table's
    std::vector<FExpectedProperty> Properties = {};
};

struct FExpectedStruct
{
    const TCHAR* Name;
    std::vector<FExpectedProperty> Members;
};

// Everything a package holds: its delegate signatures in the order they are built, its structs and
// its classes.
struct FExpectedPackage
{
    const TCHAR* Name; // "/Script/Cairnbox"
    std::vector<FExpectedFunction> Signatures;
    std::vector<FExpectedStruct> Structs;
    std::vector<FExpectedClass> Classes;
};

// Builds the registered packages, as the engine does at start-up, and checks the package against the
// table: nothing missing, nothing more, every name, order and flag as written, and every function of a
// class reachable through the class's native table.
void ExpectPackageMatches(const FExpectedPackage& Expected);

// A plugin module as the module manager must know it: its name registered, loading it gives the
// engine's default module object, and it is neither a game module nor the primary one.
void ExpectDefaultStaticModule(const TCHAR* ModuleName);

// Shorthands for the rows.
namespace RegistryRows
{
inline constexpr EPropertyFlags Input = CPF_Parm | CPF_NativeAccessSpecifierPublic;
inline constexpr EPropertyFlags Output = Input | CPF_OutParm;
// A constant reference to a struct, map, array or delegate: an input passed by reference.
inline constexpr EPropertyFlags ConstRef = Output | CPF_ReferenceParm | CPF_ConstParm;
inline constexpr EPropertyFlags Result = Output | CPF_ReturnParm;

inline constexpr EFunctionFlags Static = FUNC_Final | FUNC_Native | FUNC_Static | FUNC_Public;
inline constexpr EFunctionFlags Callable = Static | FUNC_BlueprintCallable;
inline constexpr EFunctionFlags Pure = Callable | FUNC_BlueprintPure;
inline constexpr EFunctionFlags Signature = FUNC_Delegate | FUNC_Public;
inline constexpr EFunctionFlags MulticastSignature = Signature | FUNC_MulticastDelegate;

inline FExpectedProperty In(const TCHAR* Name, const TCHAR* Type)
{
    return {Name, Type, Input};
}
inline FExpectedProperty Returns(const TCHAR* Type)
{
    return {TEXT("ReturnValue"), Type, Result};
}
} // namespace RegistryRows
