// The built-in commands of the action texts on Windows: injected key chords and volume keys, and the
// main window's settings window.

#include <utility>

#include "app/runtime/lua_runner.h"
#include "app/runtime/main_window_commands.h"
#include "app/util/debug_log.h"
#include "app/util/utils_input_win.h"
#include "input/triggers/action_text.h"

namespace quorv {

ActionTextEffects ProgramActionTextEffects(
    MainWindowCommands& mainWindow, LuaRunner& luaRunner, const ConfigManager& config,
    std::function<bool(const std::string& name, int step)> runBrightnessCommand) {
    return ActionTextEffects{
        [](const std::vector<std::uint32_t>& keys) { Utils::SendKeyChord(keys); },
        [](int delta) {
            // The volume keys are injected, so the hook's own event log does not show them.
            LogFormat("[EdgeTrigger] volume step {}", delta);
            Utils::StepVolume(delta);
        },
        [&mainWindow] { mainWindow.ShowSettings(); },
        BrightnessCommandOrLog(std::move(runBrightnessCommand)),
        [&luaRunner, &config](const std::string& name) { return RunActionByName(name, luaRunner, config); },
    };
}

}  // namespace quorv
