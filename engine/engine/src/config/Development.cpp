/*
 * The development value of the flag: on-screen debug messages are stored.
 */
#include "Engine/Engine.h"

const bool GIsShippingBuild = false;
