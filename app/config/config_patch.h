#pragma once
// Changes of the configuration end to end: building patches, merging and saving them, and telling the
// store's section listeners (ConfigManager::ListenToSections, the services among them) which sections
// changed. UI thread.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

class ConfigManager;

// {a: {b: {c: value}}} for the path "a.b.c" (digits are member keys here); the value itself for
// the empty path when it is an object; an empty object for anything else.
nlohmann::json MakeConfigPatch(std::string_view path, const nlohmann::json& value);

// Tells the store's listeners of every section the patch (or whole configuration) holds; each reads what
// the store holds. Nothing for a patch that is not an object. Never throws for a value of the wrong type.
void ApplyConfigToServices(const ConfigManager& config, const nlohmann::json& patch);

// Merge, save, apply: the section listeners hear only of the sections the merge changed. False, and neither the file
// nor any service or listener touched, when the store refuses the patch (not an object, or nested too deep). False too
// when the file could not be saved: the change is then merged and applied all the same, and the file keeps what it
// held.
bool UpdateConfig(ConfigManager& config, const nlohmann::json& patch);

// Tells the listeners of every section of the current configuration (after an import).
void ApplyCurrentConfig(const ConfigManager& config);

}  // namespace quorv
