#pragma once
// The process's life from the entry point to ExitProcess, on the main thread (the UI thread).

#include <windows.h>

namespace quorv {

class ConfigManager;
class LanguageManager;
class LuaRunnerLink;
class MainWindowLink;
class ThreadPools;
class UiDispatcher;
struct MainWindowServices;
struct StartupServices;

inline constexpr const wchar_t* kSingleInstanceMutexName = L"Local\\Quorv.SingleInstance";

// Returns 0 on every path that returns; after a normal run it ends the process with ExitProcess(0).
// Throws when the data folder cannot be created or a service fails to start. `config`: the store the
// main window reads its switches from and keeps the pause state in; the languages are the ones start-up
// loads (handed to the main window). `startup`: the start-up steps it runs and the services it stops
// after the loop; `mainServices`: what it hands the main window (its schedules are started and stopped here
// too). The two links name the main window and the Lua runner it makes while they run
// (until the stop order); the code start-up wired reaches them through these. `ui`: the UI dispatch the
// main window attaches to; `pools`: the program's pools, joined by the stop order. All outlive the call.
int RunApplication(ConfigManager& config, const LanguageManager& languages, const StartupServices& startup,
                   const MainWindowServices& mainServices, MainWindowLink& mainWindow, LuaRunnerLink& luaRunner,
                   UiDispatcher& ui, ThreadPools& pools, HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                   int show);

}  // namespace quorv
