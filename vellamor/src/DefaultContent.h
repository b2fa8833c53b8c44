#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

// What the launcher plays when its command line names no calls: every question of the channel
// library, then a connectivity check of the channel's ping URL.
TArray<FString> VellamorDefaultContent();
