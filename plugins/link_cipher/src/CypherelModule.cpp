#include "Modules/ModuleManager.h"

// Nothing to do at start-up or shut-down: the module exists so that the engine knows it and builds its
// package, structure and class. The only thing that outlives a call is a timed-key timer, which belongs
// to the world's timer manager.
IMPLEMENT_MODULE(FDefaultModuleImpl, Cypherel);
