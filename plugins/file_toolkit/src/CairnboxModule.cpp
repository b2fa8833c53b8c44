#include "Modules/ModuleManager.h"

// The module does nothing at start-up or shut-down; it exists so that the engine knows it and builds its
// package and classes.
IMPLEMENT_MODULE(FDefaultModuleImpl, Cairnbox);
