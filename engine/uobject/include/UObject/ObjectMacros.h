#pragma once

#include "CoreTypes.h"

#include <type_traits>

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

// Property flags, with the engine's bit values.
enum EPropertyFlags : uint64
{
    CPF_None = 0,
    CPF_Edit = 0x1,
    CPF_ConstParm = 0x2,
    CPF_BlueprintVisible = 0x4,
    CPF_Parm = 0x80,
    CPF_OutParm = 0x100,
    CPF_ReturnParm = 0x400,
    CPF_BlueprintReadOnly = 0x10,
    CPF_ReferenceParm = 0x8000000,
    CPF_BlueprintAssignable = 0x10000000,
    CPF_InstancedReference = 0x80000,
    CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

// Function flags, with the engine's bit values.
enum EFunctionFlags : uint32
{
    FUNC_None = 0,
    FUNC_Final = 0x1,
    FUNC_Native = 0x400,
    FUNC_Event = 0x800,
    FUNC_Static = 0x2000,
    FUNC_MulticastDelegate = 0x10000,
    FUNC_Public = 0x20000,
    FUNC_Delegate = 0x100000,
    FUNC_HasOutParms = 0x400000,
    FUNC_HasDefaults = 0x800000,
    FUNC_BlueprintCallable = 0x4000000,
    FUNC_BlueprintPure = 0x10000000,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

// Class flags, with the engine's bit values.
enum EClassFlags : uint32
{
    CLASS_None = 0,
    CLASS_Abstract = 0x1,
    CLASS_RequiredAPI = 0x100,
    CLASS_Transient = 0x8,
    CLASS_MatchedSerializers = 0x20,
    CLASS_Native = 0x80,
    CLASS_HasInstancedReference = 0x800000,
};
ENUM_CLASS_FLAGS(EClassFlags)

enum EObjectFlags : uint32
{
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
ENUM_CLASS_FLAGS(EObjectFlags)

enum EPackageFlags : uint32
{
    PKG_None = 0,
    PKG_CompiledIn = 0x10,
};
ENUM_CLASS_FLAGS(EPackageFlags)
