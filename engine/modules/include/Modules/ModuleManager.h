#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Modules/ModuleInterface.h"

#include <memory>

using FInitializeModuleFunctionPtr = IModuleInterface* (*)();

// Knows every module linked into the executable, loads them and shuts them down in reverse order.
class FModuleManager
{
public:
    static FModuleManager& Get();

    // Called from static initialisers: records the module's name and creation function. Nothing is
    // created until the module is loaded.
    static void RegisterStaticallyLinkedModule(const FString& ModuleName,
                                               FInitializeModuleFunctionPtr Initializer,
                                               bool bIsPrimaryGameModule = false);

    // Creates the module object and calls StartupModule, once; later calls return the loaded module.
    // Null when no module of that name is registered.
    IModuleInterface* LoadModule(const FString& ModuleName);
    template <typename T>
    static T& LoadModuleChecked(const FString& ModuleName)
    {
        IModuleInterface* Module = Get().LoadModule(ModuleName);
        check(Module != nullptr);
        return static_cast<T&>(*Module);
    }
    bool IsModuleLoaded(const FString& ModuleName) const;
    IModuleInterface* GetModule(const FString& ModuleName) const;

    // Engine start-up: loads every registered module in registration order, the primary game module
    // last so that it can rely on the plugins.
    void LoadAllStaticallyLinkedModules();
    // Engine shut-down: ShutdownModule, then destruction, in reverse load order.
    void UnloadModulesAtShutdown();

    const FString& GetPrimaryGameModuleName() const { return PrimaryGameModule; }
    TArray<FString> GetLoadedModuleNames() const;
    TArray<FString> GetRegisteredModuleNames() const;

private:
    struct FRegistered
    {
        FString Name;
        FInitializeModuleFunctionPtr Initializer;
    };
    struct FLoaded
    {
        FString Name;
        std::unique_ptr<IModuleInterface> Module;
    };
    const FRegistered* FindRegistered(const FString& ModuleName) const;

    TArray<FRegistered> Registered;
    TArray<FLoaded> Loaded;
    FString PrimaryGameModule;
};

// Holds the target name that the primary game module copies in during static initialisation.
const FString& GetTargetName();
void SetTargetName(const FString& Name);

struct FStaticallyLinkedModuleRegistrant
{
    FStaticallyLinkedModuleRegistrant(const TCHAR* ModuleName, FInitializeModuleFunctionPtr Initializer,
                                      bool bPrimary)
    {
        FModuleManager::RegisterStaticallyLinkedModule(ModuleName, Initializer, bPrimary);
    }
};

// One line declares a module: its class and its name.
#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                        \
    static IModuleInterface* InitializeModule_##ModuleName()                                                 \
    {                                                                                                        \
        return new ModuleImplClass();                                                                        \
    }                                                                                                        \
    static FStaticallyLinkedModuleRegistrant ModuleRegistrant_##ModuleName(                                  \
        TEXT(#ModuleName), &InitializeModule_##ModuleName, false)

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

// The project's primary game module; also names the build target.
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                 \
    static IModuleInterface* InitializeModule_##ModuleName()                                                 \
    {                                                                                                        \
        return new ModuleImplClass();                                                                        \
    }                                                                                                        \
    static const bool TargetNameSet_##ModuleName = (SetTargetName(TEXT(GameName)), true);                    \
    static FStaticallyLinkedModuleRegistrant ModuleRegistrant_##ModuleName(                                  \
        TEXT(#ModuleName), &InitializeModule_##ModuleName, true)
