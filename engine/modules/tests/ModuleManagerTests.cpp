/*
 * Checks the order in which the manager creates, starts, stops and destroys modules, using test
 * modules that write each step to one shared log. The macros register three modules during static
 * initialisation, and the first test then drives the process-wide manager from nothing loaded back
 * to nothing loaded. The second test builds the default module classes directly and does not touch
 * the manager or the log.
 */
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Function-local, so the log exists whenever a module first writes to it.
std::vector<std::string>& Events()
{
    static std::vector<std::string> Log;
    return Log;
}

// Each Id gives a distinct type whose log lines carry that number, so two modules can be told
// apart.
template <int Id>
class TLoggingModule : public FDefaultModuleImpl
{
public:
    TLoggingModule() { Events().push_back("create " + std::to_string(Id)); }
    ~TLoggingModule() override { Events().push_back("destroy " + std::to_string(Id)); }
    void StartupModule() override { Events().push_back("startup " + std::to_string(Id)); }
    void ShutdownModule() override { Events().push_back("shutdown " + std::to_string(Id)); }
};

class FLoggingGameModule : public FDefaultGameModuleImpl
{
public:
    FLoggingGameModule() { Events().push_back("create game"); }
    ~FLoggingGameModule() override { Events().push_back("destroy game"); }
    void StartupModule() override { Events().push_back("startup game"); }
    void ShutdownModule() override { Events().push_back("shutdown game"); }
};

using FFirstModule = TLoggingModule<1>;
using FSecondModule = TLoggingModule<2>;
} // namespace

// The primary game module registers first here, yet loads last, after the plugins it may rely on.
IMPLEMENT_PRIMARY_GAME_MODULE(FLoggingGameModule, TestGame, "TestGame");
// Static initialisers within one source file run from top to bottom, so TestFirst registers before
// TestSecond; the expected order below relies on this.
IMPLEMENT_MODULE(FFirstModule, TestFirst);
IMPLEMENT_MODULE(FSecondModule, TestSecond);

TEST(FModuleManagerTest, LoadsPluginsThenTheGameModuleAndShutsDownInReverse)
{
    FModuleManager& Manager = FModuleManager::Get();
    EXPECT_EQ(Manager.GetPrimaryGameModuleName(), FString(TEXT("TestGame")));
    EXPECT_EQ(GetTargetName(), FString(TEXT("TestGame")));
    // Registration must not build anything: the log stays empty until the first load.
    EXPECT_TRUE(Events().empty());
    Manager.LoadAllStaticallyLinkedModules();
    // The interleaving matters: module 1 has started before module 2 is created, so a module can
    // use those loaded before it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"create 1", "startup 1", "create 2", "startup 2",
                                                  "create game", "startup game"}));
    EXPECT_TRUE(Manager.GetModule(FString(TEXT("TestGame")))->IsGameModule());
    EXPECT_FALSE(Manager.GetModule(FString(TEXT("TestFirst")))->IsGameModule());

    // Loading again returns the loaded module without creating another.
    IModuleInterface* First = Manager.GetModule(FString(TEXT("TestFirst")));
    EXPECT_EQ(Manager.LoadModule(FString(TEXT("TestFirst"))), First);
    EXPECT_EQ(Manager.LoadModule(FString(TEXT("NoSuchModule"))), nullptr);

    // Cleared so that the next comparison sees the shutdown steps alone.
    Events().clear();
    Manager.UnloadModulesAtShutdown();
    EXPECT_EQ(Events(), (std::vector<std::string>{"shutdown game", "destroy game", "shutdown 2", "destroy 2",
                                                  "shutdown 1", "destroy 1"}));
    EXPECT_FALSE(Manager.IsModuleLoaded(FString(TEXT("TestFirst"))));
}

TEST(FModuleManagerTest, DefaultModulesAnswerTheEngineDefaults)
{
    FDefaultModuleImpl Plugin;
    FDefaultGameModuleImpl Game;
    EXPECT_TRUE(Plugin.SupportsDynamicReloading());
    EXPECT_TRUE(Plugin.SupportsAutomaticShutdown());
    EXPECT_FALSE(Plugin.IsGameModule());
    EXPECT_TRUE(Game.IsGameModule());
}
