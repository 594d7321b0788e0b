#pragma once
// The program's start-up steps and the features' calls to the windows, each reached through one seam
// (see seam.h): start-up and its stop order, and the features below start-up. The main window's services
// are typed interfaces (main_window_services.h).
// Start-up owns the one set (main_win.cpp's ProgramObjects), fills it with the services' own wiring
// and hands it, or the part a caller uses, by reference.

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/feature_services.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/seam.h"

namespace quorv {

using Path = std::filesystem::path;

// What start-up (InitServices, RunApplication) and the stop order call.
struct StartupServices {
    // Services started by InitServices, in this order.
    Seam<void()> loadResources{"resource archive load"};
    Seam<void(const Path&)> loadConfig{"configuration load"};
    Seam<void(const Path&)> initTelemetry{"error reports init"};
    Seam<void(const Path&)> loadLanguages{"language tables load"};
    Seam<void()> reloadGestureRules{"gesture rules reload"};

    // The Lua runner (null from the seam: a stand-in that logs is used).
    Seam<std::unique_ptr<LuaRunner>(const std::string& workerName)> makeLuaRunner{"Lua runner"};

    // Services stopped after the message loop.
    Seam<void()> stopBrightnessWorker{"brightness worker stop"};
    Seam<void()> shutdownSaveDialogs{"save dialog queue shutdown"};
    Seam<void()> shutdownTelemetry{"error reports shutdown"};
};

// Every seam, as main_win.cpp and the services' wiring fill them.
struct AppServices : StartupServices, FeatureServices {};

}  // namespace quorv
