// The native stand-in of the built-in commands: there is no desktop to send keys to, so the chords
// and volume steps are logged; the brightness commands and configured actions run as on Windows.

#include <utility>

#include "app/util/debug_log.h"
#include "input/triggers/action_text.h"

namespace quorv {

ActionTextEffects ProgramActionTextEffects(
    MainWindowCommands&, LuaRunner& luaRunner, const ConfigManager& config,
    std::function<bool(const std::string& name, int step)> runBrightnessCommand) {
    return ActionTextEffects{
        [](const std::vector<std::uint32_t>& keys) { LogFormat("[EdgeTrigger] key chord of {} keys", keys.size()); },
        [](int delta) { LogFormat("[EdgeTrigger] volume step {}", delta); },
        [] { Log("[EdgeTrigger] the settings window is not available here"); },
        BrightnessCommandOrLog(std::move(runBrightnessCommand)),
        [&luaRunner, &config](const std::string& name) { return RunActionByName(name, luaRunner, config); },
    };
}

}  // namespace quorv
