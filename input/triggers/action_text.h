#pragma once
// Action texts from the edge and corner triggers (and the main window's action-text message): a
// built-in command or the name of a configured action. They run on the UI thread; the hook thread
// only hands them over with PostDeferredAction.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/main_window_services.h"

namespace quorv {

class ConfigManager;
class LuaRunner;
class LuaRunner;
class MainWindowCommands;
class UiPoster;

// Names of the built-in commands.
inline constexpr const char* kTaskViewCommand = "task_view";
inline constexpr const char* kOpenSettingsCommand = "open_settings";
inline constexpr const char* kStartMenuCommand = "start_menu";
inline constexpr const char* kShowDesktopCommand = "show_desktop";
inline constexpr const char* kVolumeUpCommand = "volume_up";
inline constexpr const char* kVolumeDownCommand = "volume_down";
inline constexpr const char* kVolumeMuteCommand = "volume_mute";
inline constexpr const char* kBrightnessMaxText = "brightness_max";
inline constexpr const char* kBrightnessUpText = "brightness_up";
inline constexpr const char* kBrightnessDownText = "brightness_down";
inline constexpr const char* kPreviousTabCommand = "switch_left_tab";
inline constexpr const char* kNextTabCommand = "switch_right_tab";

// What the built-in commands do; the program's own are ProgramActionTextEffects. Start-up owns them; the
// input hooks' edge triggers and the main window's action-text message run their texts with them.
struct ActionTextEffects {
    std::function<void(const std::vector<std::uint32_t>& keys)> sendKeyChord;
    std::function<void(int delta)> stepVolume;
    std::function<void()> showSettings;
    // A brightness command name as the Lua runtime accepts it, and the step in percent.
    std::function<bool(const std::string& name, int step)> runBrightnessCommand;
    std::function<bool(const std::string& name)> runActionByName;
};

// UI thread. True when a built-in command or a configured action was started. Empty and "none" do
// nothing; any other text that is not built in runs the configured action of that name.
bool ExecuteActionText(const std::string& text, const ActionTextEffects& effects);

// UI thread. Runs the script of the first entry of the configuration's "actions" whose name equals
// name, on the Lua runner (with no context: the runner captures the foreground window and pointer).
// False, with a log line, when there is no runner, no such action or its script is empty. The first form
// runs on the given runner, over the store's configuration.
bool RunActionByName(const std::string& name, LuaRunner& luaRunner, const ConfigManager& config);
bool RunActionByName(const std::string& name, LuaRunner* runner, const nlohmann::json& config);

// Any thread: hands a copy of the text to the UI thread through `ui`, which runs ExecuteActionText on it
// with the effects (they outlive the UI thread's tasks). False, with a log line, when it cannot be posted.
bool PostDeferredAction(const std::string& text, const ActionTextEffects& effects, UiPoster& ui);

// The program's own effects: key chords and volume keys injected, the main window's settings window, the
// brightness commands through runBrightnessCommand (the Lua runtime's commands; empty: they log and do
// nothing), and RunActionByName on the runner over the store's actions (the main window, the runner and
// the store outlive the effects).
ActionTextEffects ProgramActionTextEffects(MainWindowCommands& mainWindow, LuaRunner& luaRunner,
                                           const ConfigManager& config,
                                           std::function<bool(const std::string& name, int step)> runBrightnessCommand);

// The brightness runner, or when it is empty one that logs and does nothing (both platforms' effects).
std::function<bool(const std::string& name, int step)> BrightnessCommandOrLog(
    std::function<bool(const std::string& name, int step)> runBrightnessCommand);

// The main window's action-text runner: ExecuteActionText on the effects (which outlive it).
class ActionTextExecutor final : public ActionTextRunner {
public:
    explicit ActionTextExecutor(const ActionTextEffects& effects) : effects_(effects) {}
    void RunActionText(const std::string& actionText) override;

private:
    const ActionTextEffects& effects_;
};

}  // namespace quorv
