// The generic editor of any configuration value, used for every path that has no page of its own: an
// object becomes one editor per member, an array a list of rows with open, up, down and delete and an
// add button, a scalar a switch, a drop-down or a text field chosen by its type and member name. Nested
// objects and arrays are opened on a page of their own.

#include <atomic>
#include <chrono>

#include "app/config/config_keys.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/setting_input.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/stored_text_field.h"

namespace quorv::settings {
namespace {

using Json = nlohmann::json;
using OptionList = std::vector<std::pair<std::string, std::string>>;

void AppendOptions(OptionList& options, const Page& page, std::initializer_list<const char*> values) {
    for (const char* value : values)
        options.emplace_back(value, page.tr(std::string("native.option.") + value));
}

// The fixed choices of a member, by its name (and, for "type", its path); empty for a free value.
OptionList FieldOptions(const Page& page, const std::string& name, const std::string& path) {
    OptionList options;
    if (IsActionReferenceKey(name)) {
        options.emplace_back("none", page.tr("native.none"));
        if (const Json* actions = FindAt(page.draft->config, "/actions"); actions && actions->is_array())
            for (const Json& action : *actions) {
                const std::string actionName = TextMember(action, "name");
                options.emplace_back(actionName, actionName);
            }
    } else if (name == "shape") {
        if (const Json* gestures = FindAt(page.draft->config, "/gesture_list"); gestures && gestures->is_array())
            for (const Json& gesture : *gestures) {
                const std::string shape = TextMember(gesture, "shape");
                options.emplace_back(shape, shape);
            }
    } else if (name == kThemeKey) {
        AppendOptions(options, page, {"auto", "light", "dark"});
    } else if (name == kLanguageKey) {
        options.emplace_back("auto", page.tr("native.option.auto"));
        if (page.language.is_array())
            for (const Json& table : page.language.get()) {
                const auto metadata = table.find("metadata");
                if (!table.is_object() || metadata == table.end())
                    continue;
                const std::string key = TextMember(*metadata, "key");
                const std::string title = metadata->contains("name") ? TextMember(*metadata, "name") : key;
                options.emplace_back(key, title);
            }
    } else if (name == kGestureResultPositionKey) {
        AppendOptions(options, page, {"top", "middle", "bottom"});
    } else if (name == kKeyEchoPositionAnchorKey) {
        AppendOptions(options, page, {"top_left", "top_right", "bottom_left", "bottom_right", "center"});
    } else if (name == "type" &&
               (path.find(kExcludeKey) != std::string::npos || path.find(kFullscreenAllowKey) != std::string::npos)) {
        AppendOptions(options, page, {"process", "window", "class"});
    }
    return options;
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The value a new element of the list at path starts from.
Json ListTemplate(const Page& page, const std::string& path, const Json& list) {
    Json made;
    if (const Json* defaults = FindAt(page.config, path); defaults && defaults->is_array() && !defaults->empty())
        made = defaults->front();
    else if (IsEmptyValue(list))
        made = "";
    else
        made = list.front();
    if (path == "/actions")
        made = {{"name", ""}, {"group", ""}, {"script", ""}};
    else if (EndsWith(path, "/exclude") || EndsWith(path, "/fullscreen_allow"))
        made = {{"type", "process"}, {"value", ""}};
    return made;
}

// "task_" + the time in 100-nanosecond units since 1970 + "_" + a process-wide counter.
std::string NewTaskId() {
    static std::atomic<std::uint64_t> counter{0};
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    return "task_" + std::to_string(ticks) + "_" + std::to_string(++counter);
}

// A structural change of the list at path throws every typed text away; the invalid marks of the list's
// fields go with them, or saving would stay refused with no bad field left to show.
void ForgetTypedTexts(Draft& draft, const std::string& path) {
    draft.texts.clear();
    for (auto it = draft.invalidPaths.begin(); it != draft.invalidPaths.end();)
        it = (*it == path || it->rfind(path + "/", 0) == 0) ? draft.invalidPaths.erase(it) : std::next(it);
}

void Navigate(const PostFunction& post, const std::string& path) {
    if (post)
        post(NavigateTo{path});
}

bool IsActionName(const std::string& path) {
    return path.size() > 8 && path.rfind("/actions", 0) == 0 && EndsWith(path, "/name");
}

// A typed text for the value at path; type is the value's type when the page was built.
void AcceptFieldText(Draft& draft, const std::string& path, Json::value_t type, const std::string& text) {
    draft.texts[path] = text;
    if (type == Json::value_t::string) {
        if (IsActionName(path)) {
            bool taken = text.empty();
            const Json* actions = FindAt(draft.config, "/actions");
            const Json* current = FindAt(draft.config, path);
            for (std::size_t i = 0; !taken && actions && actions->is_array() && i < actions->size(); ++i)
                taken = "/actions/" + std::to_string(i) + "/name" != path && TextMember((*actions)[i], "name") == text;
            if (taken) {
                draft.invalidPaths.insert(path);
                return;
            }
            const std::string oldName = current && current->is_string() ? current->get<std::string>() : std::string();
            if (!oldName.empty())
                RenameActionReferences(draft.config, oldName, text);
        }
        WriteUnposted(draft, path, text);
        draft.invalidPaths.erase(path);
        return;
    }
    Json parsed = Json::parse(text, nullptr, false);
    bool accepted = !parsed.is_discarded();
    if (accepted && type != Json::value_t::null) {
        const bool floating = type == Json::value_t::number_float;
        accepted = parsed.is_number() && (floating || parsed.is_number_integer());
        // A float value stays float when a whole number is typed, so the next build still takes fractions.
        if (accepted && floating)
            parsed = parsed.get<double>();
    }
    if (accepted && WriteUnposted(draft, path, std::move(parsed)))
        draft.invalidPaths.erase(path);
    else
        draft.invalidPaths.insert(path);
}

}  // namespace

std::string Page::FieldLabel(const std::string& name) const {
    return tr("native.field." + name);
}

void Page::AutoFields(const std::shared_ptr<lumo::Column>& col, const std::string& path) const {
    const Json& value = ReadAt(draft->config, path);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            if (key != kFirstRunKey)
                Field(col, key, path + "/" + EscapePointerToken(key), member);
    } else if (value.is_array()) {
        List(col, path);
    } else {
        Field(col, "value", path, value);
    }
}

void Page::Field(const std::shared_ptr<lumo::Column>& col, const std::string& name, const std::string& path,
                 const Json& value) const {
    if (value.is_object() || value.is_array()) {
        const std::string caption = FieldLabel(name) + "  (" + std::to_string(value.size()) + ")";
        col->addChild(MakeButton(caption, [post = post, path] { Navigate(post, path); }));
        return;
    }
    auto label = Label(FieldLabel(name), 14);
    label->setHeight(25);
    if (value.is_boolean()) {
        auto control = lumo::Switch::create(value.get<bool>());
        control->setSemanticsLabel(FieldLabel(name));
        control->setOnChanged([draft = draft, path](bool on) { WriteUnposted(*draft, path, on); });
        auto row = lumo::Row::create({lumo::Expanded::create(1, label), control});
        row->setCrossAxisAlignment(lumo::kCrossCenter);
        row->setHeight(42);
        col->addChild(row);
        return;
    }
    col->addChild(label);
    OptionList options = FieldOptions(*this, name, path);
    if (!options.empty() && value.is_string()) {
        const std::string current = value.get<std::string>();
        bool listed = false;
        for (const auto& option : options)
            listed = listed || option.first == current;
        if (!listed)
            options.emplace_back(current, current);
        auto dropdown = MakeDropdown();
        std::vector<lumo::DropdownOption> list;
        for (auto& [optionValue, title] : options) {
            lumo::DropdownOption option;
            option.label = std::move(title);
            option.value = std::move(optionValue);
            list.push_back(std::move(option));
        }
        dropdown->setOptions(std::move(list));
        dropdown->setValue(current);
        dropdown->placeholder = tr("native.select");
        dropdown->setHeight(40);
        dropdown->setSemanticsLabel(FieldLabel(name));
        dropdown->setOnChanged(
            [draft = draft, path](const std::string& chosen) { WriteUnposted(*draft, path, chosen); });
        col->addChild(dropdown);
        return;
    }
    const bool script = name == "script";
    std::shared_ptr<lumo::TextField> field;
    if (script)
        field = CodeField();
    else
        field = MakeTextField(std::string());
    const auto typed = draft->texts.find(path);
    if (typed != draft->texts.end())
        field->setText(typed->second);
    else
        ShowStoredText(*field, value.is_string() ? value.get<std::string>() : value.dump());
    field->setFontFamily(script ? "Consolas" : "Segoe UI");
    field->setFontSize(14);
    field->setHeight(script ? 360.0f : 40.0f);
    field->setOnChanged([draft = draft, path, type = value.type()](const std::string& text) {
        AcceptFieldText(*draft, path, type, text);
    });
    col->addChild(field);
}

void Page::List(const std::shared_ptr<lumo::Column>& col, const std::string& path) const {
    const Json& list = ReadAt(draft->config, path);
    const std::size_t count = list.is_null() ? 0 : list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string elementPath = path + "/" + std::to_string(i);
        const Json& element = list.is_array() ? list[i] : Json();
        std::string title = std::to_string(i + 1);
        if (element.is_object()) {
            for (const char* key : {"name", "shape", "action"})
                if (const auto found = element.find(key); found != element.end() && found->is_string()) {
                    title = found->get<std::string>();
                    break;
                }
        } else if (element.is_string()) {
            title = element.get<std::string>();
        }
        if (title.empty())
            title = tr("native.untitled");
        auto open = MakeButton(title, [post = post, elementPath] { Navigate(post, elementPath); });
        auto move = [draft = draft, post = post, path, i](int by) {
            return [draft, post, path, i, by] {
                Json& items = draft->config.at(Json::json_pointer(path));
                const auto j = static_cast<std::ptrdiff_t>(i) + by;
                if (items.is_array() && j >= 0 && static_cast<std::size_t>(j) < items.size())
                    std::swap(items[i], items[static_cast<std::size_t>(j)]);
                ForgetTypedTexts(*draft, path);
                Navigate(post, path);
            };
        };
        auto remove = [draft = draft, post = post, path, i] {
            Json& items = draft->config.at(Json::json_pointer(path));
            if (items.is_array() && i < items.size()) {
                if (path == "/actions")
                    RenameActionReferences(draft->config, TextMember(items[i], "name"), "none");
                items.erase(i);
            }
            ForgetTypedTexts(*draft, path);
            Navigate(post, path);
        };
        auto row = lumo::Row::create({lumo::Expanded::create(1, open), MakeButton(tr("native.up"), move(-1)),
                                      MakeButton(tr("native.down"), move(1)), MakeButton(tr("native.remove"), remove)});
        row->setSpacing(8);
        col->addChild(row);
    }
    col->addChild(
        MakeButton(tr("native.add"), [draft = draft, post = post, path, made = ListTemplate(*this, path, list)] {
            Json element = made;
            if (element.is_object() && element.contains("id"))
                element["id"] = NewTaskId();
            Json& items = draft->config.at(Json::json_pointer(path));
            if (items.is_null())
                items = Json::array();
            items.push_back(std::move(element));
            Navigate(post, path + "/" + std::to_string(items.size() - 1));
        }));
}

}  // namespace quorv::settings
