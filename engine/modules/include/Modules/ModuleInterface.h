#pragma once

// What the engine asks of every module. The virtual operations stand in the engine's slot order.
class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    // Called right after the module object is created, while the engine starts.
    virtual void StartupModule() {}
    virtual void PreUnloadCallback() {}
    virtual void PostLoadCallback() {}
    // Called at engine shut-down, before the module object is destroyed.
    virtual void ShutdownModule() {}
    virtual bool SupportsDynamicReloading() { return true; }
    virtual bool SupportsAutomaticShutdown() { return true; }
    virtual bool IsGameModule() const { return false; }
};

// The module object of modules that do nothing at start-up or shut-down.
class FDefaultModuleImpl : public IModuleInterface
{
};

// The default module object of a game module.
class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
    bool IsGameModule() const override { return true; }
};
