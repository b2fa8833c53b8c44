#pragma once

#include "Containers/String.h"

// The whole reflection registry, package by package: its delegate signatures, structs (members with
// types and flags) and classes (flags, base, functions with flags and parameters in order: name,
// type, flags). As indented text, or as one JSON document with --json.
FString ListRegistry(bool bJson);
