#pragma once
// The process's life from the entry point to ExitProcess, on the main thread (the UI thread).

#include <windows.h>

namespace quorv {

class CMainFrame;
class ConfigManager;
class LuaRunner;
class ThreadPools;
class UiDispatcher;
struct MainWindowServices;
struct StartupServices;

inline constexpr const wchar_t* kSingleInstanceMutexName = L"Local\\Quorv.SingleInstance";

// Returns 0 on every path that returns; after a normal run it ends the process with ExitProcess(0).
// Throws when the data folder cannot be created or a service fails to start. `startup`: the start-up
// steps it runs and the services it stops after the loop; `mainServices`: what the main window was handed
// (its schedules are started and stopped here too). `mainWindow`: the main window object, whose window it
// creates and whose message loop it runs; `luaRunner`: the runner it starts and stops. `pools`: the
// program's pools, joined by the stop order. All outlive the call.
int RunApplication(const StartupServices& startup, const MainWindowServices& mainServices, CMainFrame& frame,
                   LuaRunner& luaRunner, ThreadPools& pools, HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                   int show);

}  // namespace quorv
