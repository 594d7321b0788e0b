#include "actions/commands/config_actions.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/config/config_schema.h"
#include "app/runtime/settings_applier.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"

namespace quorv {

using nlohmann::json;

ConfigActionHost DefaultConfigActionHost(ConfigManager& config, SettingsApplier& settingsPush) {
    ConfigActionHost host;
    host.get = [&config](std::string_view path) { return config.Get(path); };
    host.set = [&config](std::string_view path, const json& value) { return config.Set(path, value); };
    host.merge = [&config](const json& patch) { config.Merge(patch); };
    host.save = [&config] { return config.Save(); };
    host.snapshot = [&config] { return config.GetConfig(); };
    host.restore = [&config](const json& whole) { config.Set("", whole); };
    host.applyToServices = [&config](const json& patch) { ApplyConfigToServices(config, patch); };
    host.applySettings = [&settingsPush] { settingsPush.ApplySettings(); };
    return host;
}

NativeHandlerResult GetConfigText(const std::wstring& path, const ConfigActionHost& host) {
    const std::optional<json> value = host.get(WideToUtf8(path));
    return {kStatusOk, value ? value->dump() : std::string(kConfigNoValueText)};
}

NativeHandlerResult SetConfigText(const std::wstring& path, const std::wstring& valueJson,
                                  const ConfigActionHost& host) {
    const std::string pathText = WideToUtf8(path);
    const json value = ParseJsonText(WideToUtf8(valueJson));
    if (value.is_discarded()) {
        LogFormat("[ConfigActions] set {}: the value is not JSON (or nests too deep)", pathText);
        return {kStatusInvalidArgument, std::nullopt};
    }

    // A setting keeps the kind of value its readers and the settings window take.
    if (const std::optional<std::string> mistyped = MistypedSchemaValue(MakeConfigPatch(pathText, value))) {
        LogFormat("[ConfigActions] set {}: {} takes another kind of value", pathText, *mistyped);
        return {kStatusInvalidArgument, std::nullopt};
    }

    const json before = host.snapshot();
    if (pathText.empty()) {
        if (!value.is_object()) {
            LogFormat("[ConfigActions] set {}: the value cannot be stored there", pathText);
            return {kStatusInvalidArgument, std::nullopt};
        }
        host.merge(value);
    } else if (!host.set(pathText, value)) {
        LogFormat("[ConfigActions] set {}: the value cannot be stored there", pathText);
        return {kStatusInvalidArgument, std::nullopt};
    }

    if (!host.save()) {
        // The file still holds the old configuration: take the change back so that the running
        // program and the file agree, and tell the script.
        LogFormat("[ConfigActions] set {}: the configuration file could not be written", pathText);
        host.restore(before);
        return {kStatusFailed, std::nullopt};
    }

    host.applyToServices(MakeConfigPatch(pathText, value));
    host.applySettings();
    return {kStatusOk, std::nullopt};
}

json GetConfigValue(const std::wstring& path, const ConfigActionHost& host) {
    const NativeHandlerResult result = GetConfigText(path, host);
    if (result.status < 0) {
        throw std::runtime_error("Native action failed: get_config");
    }
    return json::parse(result.answer.value_or(kConfigNoValueText));
}

json ToggleConfigValue(const std::wstring& path, const ConfigActionHost& host) {
    const NativeHandlerResult read = GetConfigText(path, host);
    if (read.status < 0) {
        throw std::runtime_error("Cannot read configuration");
    }
    const json current = json::parse(read.answer.value_or(kConfigNoValueText));
    if (!current.is_boolean()) {
        throw std::runtime_error("config.toggle requires a boolean field");
    }
    const bool flipped = !current.get<bool>();
    if (SetConfigText(path, Utf8ToWide(json(flipped).dump()), host).status < 0) {
        throw std::runtime_error("Native action failed: toggle_config");
    }
    return flipped;
}

void FillConfigCommands(NativeServices& services, ConfigActionHost host) {
    auto shared = std::make_shared<const ConfigActionHost>(std::move(host));
    services.getConfig = [shared](const std::wstring& path, ActionContext&) { return GetConfigValue(path, *shared); };
    services.toggleConfig = [shared](const std::wstring& path, ActionContext&) {
        return ToggleConfigValue(path, *shared);
    };
    services.setConfig = [shared](const std::wstring& path, const std::wstring& valueJson, ActionContext&) {
        return SetConfigText(path, valueJson, *shared);
    };
}

}  // namespace quorv
