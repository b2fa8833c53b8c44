#pragma once

#include "Math/Color.h"
#include "Misc/DateTime.h"

class UScriptStruct;

template <typename T>
struct TBaseStructure;

// The engine's own reflected structs in "/Script/CoreUObject".
template <>
struct TBaseStructure<FDateTime>
{
    static UScriptStruct* Get();
};

template <>
struct TBaseStructure<FLinearColor>
{
    static UScriptStruct* Get();
};
