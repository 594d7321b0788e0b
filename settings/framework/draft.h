#pragma once
// The settings window's page context and its Draft. The Draft is the editable configuration of one
// settings window with everything that must survive a rebuild of the widget tree; the Page is what one
// build hands every page builder. Only one thread works on the Draft at a time (the UI thread while the
// window's render thread is stopped, else the render thread), so it has no lock.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lumo/core/color.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_commands.h"
#include "settings/framework/settings_updates.h"
#include "settings/framework/shared_json.h"

namespace lumo {
class Button;
class CodeEditor;
class Column;
class DropdownButton;
class ScrollController;
class Text;
class TextField;
class Widget;
}  // namespace lumo

namespace quorv::settings {

class IconButton;

// editIndex while no action is open in the action editor.
inline constexpr std::int32_t kEditorClosed = -2;

struct Draft {
    // The edited configuration.
    nlohmann::json config;
    // Values written with no change posted for them (a value put in range when its field is built, the
    // generic editor's fields): the next change a control posts carries them first.
    std::vector<DraftEdit> unposted;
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
    // The pages' listeners by update name (UpdateName); emptied at every build.
    std::map<std::string, UpdateListener> listeners;
};

// The controller stored under key, made at offset 0 when missing.
std::shared_ptr<lumo::ScrollController> ScrollControllerFor(Draft& draft, const std::string& key);
// Ends an action editing (a successful save or delete, or Escape in the editor).
void EndActionEditing(Draft& draft);
// Applies a host update on the thread that owns the Draft: an action run's flag goes to actionRunning, hotkey
// statuses to the labels in hotkeyLabels (shown exactly when their text is not empty); then the listener
// registered under the update's name, when there is one, gets the update.
void ApplyUpdate(Draft& draft, const SettingsUpdate& update);

using TextFunction = std::function<std::string(const std::string& key)>;
using PostFunction = std::function<void(SettingsCommand command)>;

// The change a control made: the Draft's values now at the pointers it wrote, each pointer once; a pointer
// that does not resolve (a value the control removed with its parent) is left out.
DraftChanged ChangedAt(const Draft& draft, std::initializer_list<std::string> pointers);
// Writes value at pointer (WriteAt) and keeps it for the next change posted (Draft::unposted); false when
// the write is refused.
bool WriteUnposted(Draft& draft, const std::string& pointer, nlohmann::json value);

struct Page {
    std::shared_ptr<Draft> draft;
    // The embedded default configuration (not the saved one). These three are shared by the page's copies.
    SharedJson config;
    // The host's state object: assets and the last native message of each type.
    SharedJson state;
    // The language manager's list of language tables.
    SharedJson language;
    // The page being built: "/" + navigation id, optionally deeper segments.
    std::string path;
    TextFunction tr;
    PostFunction post;
    bool dark = false;
    lumo::Color textColor;
    lumo::Color mutedColor;
    lumo::Color surfaceColor;
    lumo::Color tintColor;

    // Element builders: every page draws from these so that all pages look alike.
    std::shared_ptr<lumo::Text> Label(const std::string& text, float size) const;
    std::shared_ptr<lumo::Button> MakeButton(const std::string& label, std::function<void()> onPressed) const;
    std::shared_ptr<IconButton> CloseButton(std::function<void()> onPressed) const;
    std::shared_ptr<lumo::TextField> MakeTextField(const std::string& placeholder) const;
    // Flat and borderless: the field's container draws any frame.
    void StyleTextField(lumo::TextField& field, const std::string& accessibilityLabel) const;
    // The Lua script editor: a code editor styled like the text fields, "Consolas" 14, Lua colours and
    // completions for the page's theme.
    std::shared_ptr<lumo::CodeEditor> CodeField() const;
    std::shared_ptr<lumo::DropdownButton> MakeDropdown() const;
    std::shared_ptr<lumo::Column> MakeColumn() const;
    // Appends a card to parent and returns its inner column (titled unless titleKey is empty).
    std::shared_ptr<lumo::Column> Section(const std::shared_ptr<lumo::Column>& parent,
                                          const std::string& titleKey) const;
    std::shared_ptr<lumo::Widget> InfoNote(const std::string& text, bool showIcon) const;
    // Moves the column's children from index first on into a wrapping grid appended to the column.
    void WrapGrid(const std::shared_ptr<lumo::Column>& column, std::size_t first, float basis) const;
    // A row of the array at listPath made reorderable: a drag handle, dropping on another row of the same
    // list or Ctrl+Up / Ctrl+Down moves the element at index (see ReorderDraftList).
    std::shared_ptr<lumo::Widget> Sortable(const std::shared_ptr<lumo::Widget>& row, const std::string& listPath,
                                           std::size_t index, const std::string& title) const;
    // The feedback chip of a dragged row: its title on a rounded card.
    std::shared_ptr<lumo::Widget> DragChip(const std::string& title) const;

    // The Draft's setting at the JSON pointer key as T; the embedded default at key (T{} without one) when
    // the setting is missing or of another kind (logged once). Never throws.
    template <typename T>
    T ReadSetting(const std::string& key) const {
        return ReadAs<T>(draft->config, key, ReadAs<T>(*config, key, T{}));
    }
    // The same for a number, kept as stored (a whole number stays whole).
    nlohmann::json NumberSetting(const std::string& key) const;

    // Setting controls: one card per setting, bound to the JSON pointer key of the Draft's configuration.
    // A missing value or one of another kind shows as the default (ReadSetting) until the control writes.
    void Toggle(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
                const std::string& desc, std::function<void()> onChanged = {}) const;
    void Choice(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
                const std::string& desc, const std::vector<std::pair<std::string, std::string>>& options,
                std::function<void()> onChanged = {}) const;
    // Number form: a finite number within min..max (whole when the setting is whole). Colour form: a
    // "#RRGGBB" text.
    void Input(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
               const std::string& desc, double min, double max, bool colour) const;

    // The window rules of the array at path as a wrapping flow of chips (kind, text, delete) and a "+";
    // placeholder is the text key of an empty rule's hint. Edits post "draft_changed"; an add or delete
    // also "refresh_native". A value that is not an array shows as no rules (an add makes it one); a rule's
    // "type" or "value" that is not a text shows as empty.
    void AppRules(const std::shared_ptr<lumo::Column>& col, const std::string& path,
                  const std::string& placeholder) const;

    // A modal card over the window, found from anchor (which gets the focus back when it closes): title,
    // description and body when given, Cancel and Confirm; Escape cancels, Enter confirms. The dialog
    // closes on a confirmation only when onConfirm returns true. danger: red instead of the accent.
    void Modal(const std::shared_ptr<lumo::Widget>& anchor, const std::string& title, const std::string& desc,
               const std::shared_ptr<lumo::Widget>& body, std::function<bool()> onConfirm, bool danger, float width,
               bool iconHeader) const;
    // A danger-styled question anchored at anchor, 416 wide; onConfirm runs when the user confirms.
    void Confirm(const std::shared_ptr<lumo::Widget>& anchor, const std::string& title, const std::string& desc,
                 std::function<void()> onConfirm) const;
    // The generic editor of the Draft value at path (which must exist): one Field per member of an
    // object ("first_run" left out), a List for an array, else one Field for the value itself.
    void AutoFields(const std::shared_ptr<lumo::Column>& col, const std::string& path) const;
    // The editor of one value: a button that opens an object or array, a switch, a drop-down for the
    // members with fixed choices, or a text field (the Lua code field for "script"). Field editors write
    // the Draft and post nothing; a refused text marks path invalid.
    void Field(const std::shared_ptr<lumo::Column>& col, const std::string& name, const std::string& path,
               const nlohmann::json& value) const;
    // One row per element of the array at path (open, up, down, delete), then an add button; every
    // change reopens the list (or the new element).
    void List(const std::shared_ptr<lumo::Column>& col, const std::string& path) const;
    // The title of a member: the text of "native.field." + name.
    std::string FieldLabel(const std::string& name) const;

    // The action picker (built by the settings pages): a field-like button showing the title of the action
    // named at path ("none" when it holds no text), which opens a searchable list of the actions by group; a
    // pick writes the name at path, posts "draft_changed" and calls onChanged when set.
    std::shared_ptr<lumo::Widget> ActionPicker(const std::string& path, std::function<void()> onChanged = {}) const;
    // The title of an action: the text of "actions." + name in the first language table, else name.
    std::string ActionLabel(const std::string& name) const;
};

// The width of a rule chip's text field for its value: the text's width in "Segoe UI" 14 plus 18, kept
// within 110..190.
float RuleFieldWidth(const std::string& value);

// A lumo::Expanded of that flex around child, with flex basis 0 and minimum size 0: siblings share the
// space by their flex alone.
std::shared_ptr<lumo::Widget> Expand(float flex, std::shared_ptr<lumo::Widget> child);
// Enables or disables the widget and every widget below it; disabling takes the focus away.
void SetSubtreeEnabled(const std::shared_ptr<lumo::Widget>& widget, bool enabled);

// The text function of one build: a dotted key is looked up in a copy of the table as the pointer
// "/" + key with "." read as "/"; a key that does not resolve comes back unchanged. A key that names a
// group of texts is a caller error (the JSON library's type error).
TextFunction MakeTextFunction(nlohmann::json languageTable);

}  // namespace quorv::settings
