#include "input/triggers/action_text.h"

#include <utility>

#include "app/config/config_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/virtual_keys.h"

namespace quorv {
namespace {

constexpr std::uint32_t kVkVolumeMute = 0xAD;

constexpr int kVolumeStep = 2;
constexpr int kBrightnessStep = 5;

void SendChord(const ActionTextEffects& effects, std::vector<std::uint32_t> keys) {
    if (effects.sendKeyChord) {
        effects.sendKeyChord(keys);
    }
}

void StepVolume(const ActionTextEffects& effects, int delta) {
    if (effects.stepVolume) {
        effects.stepVolume(delta);
    }
}

void RunBrightness(const ActionTextEffects& effects, const char* name) {
    if (effects.runBrightnessCommand) {
        effects.runBrightnessCommand(name, kBrightnessStep);
    }
}

}  // namespace

bool ExecuteActionText(const std::string& text, const ActionTextEffects& effects) {
    if (text.empty() || text == "none") {
        return false;
    }
    if (text == kTaskViewCommand) {
        SendChord(effects, {kVkLWin, kVkTab});
    } else if (text == kOpenSettingsCommand) {
        if (effects.showSettings) {
            effects.showSettings();
        }
    } else if (text == kStartMenuCommand) {
        SendChord(effects, {kVkLWin});
    } else if (text == kShowDesktopCommand) {
        SendChord(effects, {kVkLWin, kVkD});
    } else if (text == kVolumeUpCommand) {
        StepVolume(effects, kVolumeStep);
    } else if (text == kVolumeDownCommand) {
        StepVolume(effects, -kVolumeStep);
    } else if (text == kVolumeMuteCommand) {
        SendChord(effects, {kVkVolumeMute});
    } else if (text == kBrightnessMaxText) {
        RunBrightness(effects, "BRIGHTNESS_MAX");
    } else if (text == kBrightnessUpText) {
        RunBrightness(effects, "BRIGHTNESS_UP");
    } else if (text == kBrightnessDownText) {
        RunBrightness(effects, "BRIGHTNESS_DOWN");
    } else if (text == kPreviousTabCommand) {
        SendChord(effects, {kVkControl, kVkPageUp});
    } else if (text == kNextTabCommand) {
        SendChord(effects, {kVkControl, kVkPageDown});
    } else {
        return effects.runActionByName ? effects.runActionByName(text) : false;
    }
    return true;
}

bool RunActionByName(const std::string& name, LuaRunner& luaRunner, const ConfigManager& config) {
    return RunActionByName(name, &luaRunner, config.GetConfig());
}

bool RunActionByName(const std::string& name, LuaRunner* runner, const nlohmann::json& config) {
    if (runner == nullptr) {
        LogFormat("[EdgeTrigger] cannot run action '{}': no action runner", name);
        return false;
    }
    const auto actions = config.is_object() ? config.find("actions") : config.end();
    if (!config.is_object() || actions == config.end() || !actions->is_array()) {
        LogFormat("[EdgeTrigger] cannot run action '{}': the configuration has no action list", name);
        return false;
    }
    for (const nlohmann::json& action : *actions) {
        if (!action.is_object()) {
            continue;
        }
        const auto actionName = action.find("name");
        if (actionName == action.end() || !actionName->is_string() ||
            actionName->get_ref<const std::string&>() != name) {
            continue;
        }
        std::string script;
        if (const auto found = action.find("script"); found != action.end() && found->is_string()) {
            script = found->get<std::string>();
        }
        if (script.empty()) {
            LogFormat("[EdgeTrigger] action '{}' has no script", name);
            return false;
        }
        LogFormat("[EdgeTrigger] running action '{}' ({} bytes of script)", name, script.size());
        runner->RunAction(script, ActionTarget{});
        return true;
    }
    LogFormat("[EdgeTrigger] no action named '{}'", name);
    return false;
}

bool PostDeferredAction(const std::string& text, const ActionTextEffects& effects, UiPoster& ui) {
    if (ui.PostToUi([text, &effects]() { ExecuteActionText(text, effects); })) {
        return true;
    }
    LogFormat("[EdgeTrigger] cannot hand action '{}' to the UI thread", text);
    return false;
}

std::function<bool(const std::string&, int)> BrightnessCommandOrLog(
    std::function<bool(const std::string& name, int step)> runBrightnessCommand) {
    if (runBrightnessCommand) {
        return runBrightnessCommand;
    }
    return [](const std::string& name, int) {
        LogFormat("[EdgeTrigger] brightness command '{}' is not available", name);
        return false;
    };
}

void ActionTextExecutor::RunActionText(const std::string& actionText) {
    ExecuteActionText(actionText, effects_);
}

}  // namespace quorv
