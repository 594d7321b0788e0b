#pragma once
// The settings window's page context and its Draft. The Draft is the editable configuration of one
// settings window with everything that must survive a rebuild of the widget tree; the Page is what one
// build hands every page builder. Only one thread works on the Draft at a time (the UI thread while the
// window's render thread is stopped, else the render thread), so it has no lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "lumo/core/color.h"

namespace lumo {
class ScrollController;
class Text;
}  // namespace lumo

namespace quorv::settings {

// editIndex while no action is open in the action editor.
inline constexpr std::int32_t kEditorClosed = -2;

struct Draft {
    // The edited configuration.
    nlohmann::json config;
    // The language list being edited (null until the language page copies the Page's list in).
    nlohmann::json languages;
    // One controller per key ("navigation", or a page path), made on first request.
    std::map<std::string, std::shared_ptr<lumo::ScrollController>> scrollControllers;
    // JSON pointers whose input does not parse or is refused; while not empty nothing is saved.
    std::set<std::string> invalidPaths;
    // Keys beginning with "/": the raw text typed for that pointer. Other keys: view choices.
    std::map<std::string, std::string> texts;
    std::int32_t editIndex = kEditorClosed;
    nlohmann::json editAction;
    std::string saveError;
    std::string runError;
    bool actionRunning = false;
    // Run replies whose "editor_serial" differs are stale.
    std::uint64_t editorSerial = 0;
    // Status label of hotkey i under "hotkey/<i>"; emptied at every build.
    std::map<std::string, std::weak_ptr<lumo::Text>> hotkeyLabels;
    // Native listeners by message type; emptied at every build.
    std::map<std::string, std::function<void(const nlohmann::json&)>> listeners;
};

// The controller stored under key, made at offset 0 when missing.
std::shared_ptr<lumo::ScrollController> ScrollControllerFor(Draft& draft, const std::string& key);
// Ends an action editing (a successful save or delete, or Escape in the editor).
void EndActionEditing(Draft& draft);
// Calls the listener registered under type, when there is one.
void CallListener(const Draft& draft, const std::string& type, const nlohmann::json& message);

using TextFunction = std::function<std::string(const std::string& key)>;
using PostFunction = std::function<void(nlohmann::json message)>;

struct Page {
    std::shared_ptr<Draft> draft;
    // The embedded default configuration (not the saved one).
    nlohmann::json config;
    // The host's state object: assets and the last native message of each type.
    nlohmann::json state;
    // The language manager's list of language tables.
    nlohmann::json language;
    // The page being built: "/" + navigation id, optionally deeper segments.
    std::string path;
    TextFunction tr;
    PostFunction post;
    bool dark = false;
    lumo::Color textColor;
    lumo::Color mutedColor;
    lumo::Color surfaceColor;
    lumo::Color tintColor;
};

// The text function of one build: a dotted key is looked up in a copy of the table as the pointer
// "/" + key with "." read as "/"; a key that does not resolve comes back unchanged. A key that names a
// group of texts is a caller error (the JSON library's type error).
TextFunction MakeTextFunction(nlohmann::json languageTable);

}  // namespace quorv::settings
