#include "Modules/ModuleManager.h"

// Nothing to do at start-up or shut-down: the module exists so that the engine knows it and builds its
// package and class. All the work happens in the check and its completion.
IMPLEMENT_MODULE(FDefaultModuleImpl, Pingwell);
