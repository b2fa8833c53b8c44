/*
 * The shipping value of the flag: on-screen debug messages are dropped.
 */
#include "Engine/Engine.h"

const bool GIsShippingBuild = true;
