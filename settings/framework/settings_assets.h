#pragma once
// The embedded files the settings pages read from the host's state object, and the order of the
// language texts.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv {
class ResourceManager;
}

namespace quorv::settings {

// The JSON pointers of every string leaf of value, in document order.
nlohmann::json LanguageFieldOrder(const nlohmann::ordered_json& value);

// The text of an embedded file by name; nothing when it is missing.
using ResourceReader = std::function<std::optional<std::string>(std::string_view name)>;

// Fills each of "toolbar_icons", "keyboard_layout", "device_wallpaper" and "language_order" that state
// lacks. A missing file throws std::runtime_error ("Toolbar icons missing", "Keyboard layout missing",
// "Device wallpaper missing", "Default language missing"); a file that does not parse throws the JSON
// library's parse error. Each file is read every time; what is made of it comes from ParsedText while
// the text is the same.
void LoadStateAssets(nlohmann::json& state, const ResourceReader& read);

// The default configuration of the embedded files ("default_config.json"); an empty object when it is
// missing or does not parse. Parsed again only when its text changed.
nlohmann::json EmbeddedDefaults(const ResourceReader& read);

// What was made of a file's text (a parsed document, the order of its texts), kept for the process
// under the file's name with the text's size and hash: the same text gives the kept value, another text
// is made anew and replaces it. A make that throws keeps nothing. Any thread.
using TextParser = std::function<nlohmann::json(const std::string& text)>;
nlohmann::json ParsedText(std::string_view name, const std::string& text, const TextParser& make);

// The reader of the program's resources (which outlive it).
ResourceReader EmbeddedResources(const ResourceManager& resources);

}  // namespace quorv::settings
