#pragma once
// Changes of the configuration end to end: building patches, merging and saving them, and telling
// each service whose section a patch touches to re-read its settings (through the hooks of
// config_services.h) that the store holds. UI thread.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

class ConfigManager;

// {a: {b: {c: value}}} for the path "a.b.c" (digits are member keys here); the value itself for
// the empty path when it is an object; an empty object for anything else.
nlohmann::json MakeConfigPatch(std::string_view path, const nlohmann::json& value);

// Re-applies every service whose section the patch (or whole configuration) holds, then tells the
// store's listeners of those sections (ConfigManager::ListenToSections). A language value that is
// not a text is refused with a log line (the language in use stays) and the other services are
// applied all the same. Never throws for a value of the wrong type.
void ApplyConfigToServices(const ConfigManager& config, const nlohmann::json& patch);

// Merge, save, apply: the services and section listeners hear only of the sections the merge changed
// (and the language service only of a changed language). False, and neither the file nor any
// service or listener touched, when the store refuses the patch (not an object, or nested too
// deep). False too when the file could not be saved: the change is then merged and applied all the
// same, and the file keeps what it held.
bool UpdateConfig(ConfigManager& config, const nlohmann::json& patch);

// Applies the whole current configuration to every service (after an import).
void ApplyCurrentConfig(const ConfigManager& config);

}  // namespace quorv
