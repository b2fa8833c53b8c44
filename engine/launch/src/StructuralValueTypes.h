#pragma once

#include "ValueType.h"

// The value types of families of types, read and printed through their reflected parts:
//   arrays: JSON arrays of their elements;
//   maps: JSON objects on the command line, whose members are added in order by the map's own rule,
//         and printed as arrays of [key, value] pairs in iteration order (keys need not be strings);
//   structs: JSON objects of their reflected members by name; members left out keep their defaults;
//   objects: printed as their path name (or null), never read;
//   delegates: printed as the object and function they name (or null when they name none), never read
//              (the content binds a delegate parameter to its own handler, or leaves it unbound).
namespace StructuralValueTypes
{
const FValueType& Arrays();
const FValueType& Maps();
const FValueType& Structs();
const FValueType& Objects();
const FValueType& Delegates();
const FValueType& MulticastDelegates();
} // namespace StructuralValueTypes
