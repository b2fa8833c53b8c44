/*
 * Defines the bit-flag enums that describe properties, functions, classes, objects and packages,
 * and the operators that keep combined flags in their enum type. The property, function and class
 * sets start as X-macro lists; expanding a list with VELLAMOR_FLAG_ENUMERATOR yields the
 * enumerators, and another macro passed as X can reuse the same names and values. The object and
 * package sets are written out directly, with no such list. Each enum is followed by
 * ENUM_CLASS_FLAGS, which needs the complete enum because it asks for its underlying type.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// These enums are unscoped, so without these overloads A | B would give a plain integer, which
// does not convert back to the enum implicitly. The work is done on the underlying type; because
// that type is fixed for each enum here, ~ may set bits that have no enumerator and still give a
// valid value. EnumHasAnyFlags asks for at least one shared bit, not all: flags 0x2400 tested
// against 0x2800 share 0x2000, so the result is true. An empty Contains always gives false.
#define ENUM_CLASS_FLAGS(Enum)                                                                               \
    inline constexpr Enum operator|(Enum A, Enum B)                                                          \
    {                                                                                                        \
        return Enum(std::underlying_type_t<Enum>(A) | std::underlying_type_t<Enum>(B));                      \
    }                                                                                                        \
    inline constexpr Enum operator&(Enum A, Enum B)                                                          \
    {                                                                                                        \
        return Enum(std::underlying_type_t<Enum>(A) & std::underlying_type_t<Enum>(B));                      \
    }                                                                                                        \
    inline constexpr Enum operator~(Enum A)                                                                  \
    {                                                                                                        \
        return Enum(~std::underlying_type_t<Enum>(A));                                                       \
    }                                                                                                        \
    inline constexpr Enum& operator|=(Enum& A, Enum B)                                                       \
    {                                                                                                        \
        return A = A | B;                                                                                    \
    }                                                                                                        \
    inline constexpr Enum& operator&=(Enum& A, Enum B)                                                       \
    {                                                                                                        \
        return A = A & B;                                                                                    \
    }                                                                                                        \
    inline constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)                                         \
    {                                                                                                        \
        return (std::underlying_type_t<Enum>(Flags) & std::underlying_type_t<Enum>(Contains)) != 0;          \
    }

// Each flag set is written once, as a list of names and the engine's bit values, in ascending bit order:
// the enum and the names that listings print come from the same list.
#define VELLAMOR_PROPERTY_FLAGS(X)                                                                           \
    X(CPF_Edit, 0x1)                                                                                         \
    X(CPF_ConstParm, 0x2)                                                                                    \
    X(CPF_BlueprintVisible, 0x4)                                                                             \
    X(CPF_BlueprintReadOnly, 0x10)                                                                           \
    X(CPF_Parm, 0x80)                                                                                        \
    X(CPF_OutParm, 0x100)                                                                                    \
    X(CPF_ReturnParm, 0x400)                                                                                 \
    X(CPF_InstancedReference, 0x80000)                                                                       \
    X(CPF_ReferenceParm, 0x8000000)                                                                          \
    X(CPF_BlueprintAssignable, 0x10000000)                                                                   \
    X(CPF_NativeAccessSpecifierPublic, 0x0010000000000000ull)

// Keep a new entry at its place by value, since GetFlagNames promises ascending bit order. For
// example, 0x4020400 is FUNC_Native, FUNC_Public and FUNC_BlueprintCallable, and JoinFlagNames
// joins them in that order.
#define VELLAMOR_FUNCTION_FLAGS(X)                                                                           \
    X(FUNC_Final, 0x1)                                                                                       \
    X(FUNC_Native, 0x400)                                                                                    \
    X(FUNC_Event, 0x800)                                                                                     \
    X(FUNC_Static, 0x2000)                                                                                   \
    X(FUNC_MulticastDelegate, 0x10000)                                                                       \
    X(FUNC_Public, 0x20000)                                                                                  \
    X(FUNC_Delegate, 0x100000)                                                                               \
    X(FUNC_HasOutParms, 0x400000)                                                                            \
    X(FUNC_HasDefaults, 0x800000)                                                                            \
    X(FUNC_BlueprintCallable, 0x4000000)                                                                     \
    X(FUNC_BlueprintPure, 0x10000000)

// Every line but the last must end in a backslash. An entry appended at the end needs one added to
// the line before it, or it falls outside the macro.
#define VELLAMOR_CLASS_FLAGS(X)                                                                              \
    X(CLASS_Abstract, 0x1)                                                                                   \
    X(CLASS_Transient, 0x8)                                                                                  \
    X(CLASS_MatchedSerializers, 0x20)                                                                        \
    X(CLASS_Native, 0x80)                                                                                    \
    X(CLASS_RequiredAPI, 0x100)                                                                              \
    X(CLASS_HasInstancedReference, 0x800000)

// The trailing comma separates the entries, as the lists themselves contain no separators: the
// first two property entries become "CPF_Edit = 0x1, CPF_ConstParm = 0x2,". C++ accepts the comma
// left after the last one.
#define VELLAMOR_FLAG_ENUMERATOR(Name, Value) Name = Value,

// Property flags, with the engine's bit values.
enum EPropertyFlags : uint64
{
    // Zero stays outside the list because it is no bit and so has no name to print. The 64-bit
    // underlying type is required: CPF_NativeAccessSpecifierPublic is bit 52.
    CPF_None = 0,
    VELLAMOR_PROPERTY_FLAGS(VELLAMOR_FLAG_ENUMERATOR)
};
// Constexpr matters here: TParamHolder calls EnumHasAnyFlags in a constant expression to choose
// between binding a parameter and copying it.
ENUM_CLASS_FLAGS(EPropertyFlags)

// Function flags, with the engine's bit values.
enum EFunctionFlags : uint32
{
    // Testing for this with HasAnyFunctionFlags is always false, even when no flag is set; compare
    // with == instead.
    FUNC_None = 0,
    VELLAMOR_FUNCTION_FLAGS(VELLAMOR_FLAG_ENUMERATOR)
};
ENUM_CLASS_FLAGS(EFunctionFlags)

// Class flags, with the engine's bit values.
enum EClassFlags : uint32
{
    CLASS_None = 0,
    VELLAMOR_CLASS_FLAGS(VELLAMOR_FLAG_ENUMERATOR)
};
ENUM_CLASS_FLAGS(EClassFlags)

enum EObjectFlags : uint32
{
    // These values have no name list, and GetFlagNames has no overload for them.
    RF_NoFlags = 0,
    RF_Public = 0x1,
    RF_Standalone = 0x2,
    RF_MarkAsNative = 0x4,
    RF_Transient = 0x8,
    RF_ClassDefaultObject = 0x10,
    RF_ArchetypeObject = 0x20,
    // Objects a call frame refers to stay alive while it does.
    RF_StrongRefOnFrame = 0x40,
};
// UObject::SetFlags and ClearFlags depend on the compound operators. Clearing RF_Transient from
// 0x9 masks with ~0x8 and leaves 0x1, RF_Public, so the other bits survive.
ENUM_CLASS_FLAGS(EObjectFlags)

enum EPackageFlags : uint32
{
    PKG_None = 0,
    PKG_CompiledIn = 0x10,
};
ENUM_CLASS_FLAGS(EPackageFlags)
