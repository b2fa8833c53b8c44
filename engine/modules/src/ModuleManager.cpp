/*
 * Keeps a registry of module factories and a list of live modules built from it on demand.
 * Registration only records a name and a function; loading looks the name up, builds the module,
 * stores it and starts it. The loaded list is in load order, and shutdown empties it from the
 * back. Name lookups ignore case.
 */
#include "Modules/ModuleManager.h"

FModuleManager& FModuleManager::Get()
{
    // Function-local so that registrations from any static initialiser find it constructed.
    static FModuleManager Manager;
    return Manager;
}

void FModuleManager::RegisterStaticallyLinkedModule(const FString& ModuleName,
                                                    FInitializeModuleFunctionPtr Initializer,
                                                    bool bIsPrimaryGameModule)
{
    FModuleManager& Manager = Get();
    check(Manager.FindRegistered(ModuleName) == nullptr);
    Manager.Registered.Add({ModuleName, Initializer});
    // A later registration with this flag replaces the earlier primary name.
    if (bIsPrimaryGameModule)
    {
        Manager.PrimaryGameModule = ModuleName;
    }
}

const FModuleManager::FRegistered* FModuleManager::FindRegistered(const FString& ModuleName) const
{
    for (const FRegistered& Entry : Registered)
    {
        if (Entry.Name.Equals(ModuleName, ESearchCase::IgnoreCase))
        {
            return &Entry;
        }
    }
    return nullptr;
}

IModuleInterface* FModuleManager::GetModule(const FString& ModuleName) const
{
    for (const FLoaded& Entry : Loaded)
    {
        if (Entry.Name.Equals(ModuleName, ESearchCase::IgnoreCase))
        {
            return Entry.Module.get();
        }
    }
    return nullptr;
}

bool FModuleManager::IsModuleLoaded(const FString& ModuleName) const
{
    return GetModule(ModuleName) != nullptr;
}

IModuleInterface* FModuleManager::LoadModule(const FString& ModuleName)
{
    if (IModuleInterface* Existing = GetModule(ModuleName))
    {
        return Existing;
    }
    const FRegistered* Entry = FindRegistered(ModuleName);
    if (Entry == nullptr)
    {
        return nullptr;
    }
    // The module joins the list before it starts, so a StartupModule that asks for its own name
    // gets this instance instead of building a second one.
    Loaded.Add({Entry->Name, std::unique_ptr<IModuleInterface>(Entry->Initializer())});
    // Taken before the start, because StartupModule may load further modules and Last() would then
    // be another entry.
    IModuleInterface* Module = Loaded.Last().Module.get();
    Module->StartupModule();
    return Module;
}

void FModuleManager::LoadAllStaticallyLinkedModules()
{
    // A copy, because starting a module may register others and move the array under the loop;
    // this loop does not visit such late ones.
    const TArray<FRegistered> ToLoad = Registered;
    for (const FRegistered& Entry : ToLoad)
    {
        if (!Entry.Name.Equals(PrimaryGameModule, ESearchCase::IgnoreCase))
        {
            LoadModule(Entry.Name);
        }
    }
    if (!PrimaryGameModule.IsEmpty())
    {
        LoadModule(PrimaryGameModule);
    }
}

void FModuleManager::UnloadModulesAtShutdown()
{
    while (!Loaded.IsEmpty())
    {
        // The entry stays listed during ShutdownModule, so the module can still be found by name
        // at that point.
        Loaded.Last().Module->ShutdownModule();
        Loaded.Last().Module.reset();
        Loaded.RemoveAt(Loaded.Num() - 1);
    }
}

TArray<FString> FModuleManager::GetLoadedModuleNames() const
{
    TArray<FString> Names;
    for (const FLoaded& Entry : Loaded)
    {
        Names.Add(Entry.Name);
    }
    return Names;
}

TArray<FString> FModuleManager::GetRegisteredModuleNames() const
{
    TArray<FString> Names;
    for (const FRegistered& Entry : Registered)
    {
        Names.Add(Entry.Name);
    }
    return Names;
}

namespace
{
// Built on first use, so a static initialiser can set the name before main.
FString& TargetNameStorage()
{
    static FString Name;
    return Name;
}
} // namespace

const FString& GetTargetName()
{
    return TargetNameStorage();
}

void SetTargetName(const FString& Name)
{
    TargetNameStorage() = Name;
}
