#pragma once
// A settings Page as the host makes it, for tests of the page layer: the embedded defaults as both the
// default and the edited configuration, the en_US texts of the built-in language list (the list itself
// with WithLanguages), the four state assets, the light (or dark) palette, and a post function that
// records every command.
//
// The fixture also answers like the host: it writes the edits of every change into its copy of the
// configuration (hostDraft) and takes the whole Draft before a command that acts on it, rebuilds the page
// through its router after "refresh_native" and the other commands (after "navigate_native" at the new
// path), and delivers type messages to the Draft's listeners. Rebuilds wait for Settle(), as the host's
// run on the UI thread after the page's callback has returned; the synthetic events settle by themselves.
//
//   PageFixture f("/general");
//   f.Show();                                   // builds f.page.path into a headless window, laid out
//   f.Tap(test::All<lumo::Switch>(f.root).at(0));
//   f.Received().back()                         // the last command as the host got it
//
// Pages tests that need the real page builders use "settings/pages/pages_fixture.h".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_edits.h"
#include "settings/framework/post_function.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_commands.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_shell.h"
#include "tests/lumo/widgets/fixed_width_text.h"
#include "tests/support/loaded_resources.h"

namespace quorv::settings::test {

// The embedded files the pages read, unpacked once per test program (they are only read).
inline const ResourceManager& EmbeddedFiles() {
    static const quorv::test_support::LoadedResources resources;
    return resources;
}

// The built-in language list, parsed once.
inline const nlohmann::json& BuiltInLanguages() {
    static const nlohmann::json list = [] {
        return nlohmann::json::parse(EmbeddedResources(EmbeddedFiles())("default_language.json").value());
    }();
    return list;
}

inline nlohmann::json EnglishTable() {
    for (const auto& table : BuiltInLanguages())
        if (table["metadata"]["key"] == "en_US")
            return table;
    return nlohmann::json::object();
}

// "toolbar_icons", "keyboard_layout", "device_wallpaper" and "language_order", read once.
inline const nlohmann::json& BuiltInStateAssets() {
    static const nlohmann::json state = [] {
        nlohmann::json s = nlohmann::json::object();
        LoadStateAssets(s, EmbeddedResources(EmbeddedFiles()));
        return s;
    }();
    return state;
}

// Every widget of a tree, depth first.
inline void Collect(const std::shared_ptr<lumo::Widget>& widget, std::vector<std::shared_ptr<lumo::Widget>>& out) {
    out.push_back(widget);
    widget->forEachChild([&out](const std::shared_ptr<lumo::Widget>& child) { Collect(child, out); });
}

template <typename T>
std::vector<std::shared_ptr<T>> All(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::shared_ptr<lumo::Widget>> widgets;
    Collect(root, widgets);
    std::vector<std::shared_ptr<T>> found;
    for (const auto& widget : widgets)
        if (auto typed = std::dynamic_pointer_cast<T>(widget))
            found.push_back(typed);
    return found;
}

struct PageFixture {
    explicit PageFixture(const std::string& path = "/gesture", bool dark = false) {
        page.draft = std::make_shared<Draft>();
        page.config = nlohmann::json::parse(EmbeddedResources(EmbeddedFiles())("default_config.json").value());
        page.draft->config = page.config;
        hostDraft = page.config;
        page.state = BuiltInStateAssets();
        // The list is large and every Page copy (each callback holds one) copies it: WithLanguages puts
        // it in for the tests that read it.
        page.language = nlohmann::json::array();
        page.path = path;
        static const nlohmann::json english = EnglishTable();
        page.tr = MakeTextFunction(english);
        BindPost();
        page.dark = dark;
        const Palette palette = MakePalette(dark);
        page.textColor = palette.text;
        page.mutedColor = palette.mutedText;
        page.surfaceColor = palette.surface;
        page.tintColor = palette.tint;
        window.onSizeChanged(1000, 3000);
        window.setWindowActive(true);
    }
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    std::shared_ptr<lumo::Column> Column() const { return page.MakeColumn(); }
    nlohmann::json& Config() { return page.draft->config; }
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const SettingsCommand& command : *posted)
            actions.push_back(CommandName(command));
        return actions;
    }
    // The last command the page posted as T, and the request of the last NativeCommand as R (a test that
    // finds another fails with std::bad_variant_access).
    template <typename T>
    const T& LastPosted() const {
        return std::get<T>(posted->back());
    }
    template <typename R>
    const R& LastRequest() const {
        return std::get<R>(std::get<NativeCommand>(posted->back()).request);
    }
    // The commands as the host received them (with the Draft's edits), in order.
    const std::vector<SettingsCommand>& Received() const { return *received; }

    // The built-in language list (ten tables in file order) as Page::language.
    PageFixture& WithLanguages() {
        page.language = BuiltInLanguages();
        return *this;
    }

    // Builds page.path through the router into a new column, shows it (inside an overlay, as the shell
    // has one) in the headless window and lays it out. Returns the page column.
    std::shared_ptr<lumo::Column> Show() {
        rebuild = [this] { Show(); };
        ++builds;
        page.draft->listeners.clear();
        page.draft->hotkeyLabels.clear();
        column = Column();
        BuildPage(page, column, router);
        root = column;
        window.setRootWidget(
            lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(std::shared_ptr<lumo::Widget>(column))}));
        Frame();
        return column;
    }
    // The text of the error the last Show left in the page area when its builder threw (a wrong-typed
    // or missing value: "[json.exception.type_error.302] ..."); empty when the page was built.
    std::string BuildError() const {
        if (!column || column->children.size() != 1)
            return {};
        const auto text = std::dynamic_pointer_cast<lumo::Text>(column->children[0]);
        const lumo::ColorSpec red = lumo::ColorSpec::fromColor(lumo::Color::fromRgb(0xEF4444));
        return text && text->color() == red ? text->text() : std::string();
    }
    // Shows any widget (a row or card under test) alone in the window, laid out.
    void Show(const std::shared_ptr<lumo::Widget>& widget) {
        rebuild = nullptr;  // a rebuild has nothing to build
        root = widget;
        window.setRootWidget(
            lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(std::shared_ptr<lumo::Widget>(widget))}));
        Frame();
    }
    // From now on while the fixture lives, text measures perCodePoint per code point and one font size
    // per line, so layouts do not depend on the platform's fonts (one such fixture at a time).
    void MeasureFixedWidth(float perCodePoint = 8.0f) { measurer.emplace(perCodePoint); }
    // One layout (and build) pass of the window; no painting.
    void Frame() { window.renderFrame(nullptr); }
    // Another window size, then a layout pass.
    void Resize(int width, int height) {
        window.onSizeChanged(width, height);
        Frame();
    }

    // The host's answers to the commands received since the last call, in order: the Draft's edits
    // written into hostDraft; "navigate_native" moves to its path; "reset_config" drops the
    // Draft and puts the defaults of its "section" into a new one; then one rebuild (the last Show or
    // ShowShell again) when any command was one the host rebuilds after: every action except
    // "draft_changed", the language edits, "hotkey_editing", "run_native" and
    // the window buttons. Native commands themselves (saving an action, exporting, fetching...) are not carried out:
    // tests read them in Received(). Returns whether the host would have rebuilt.
    bool Settle() {
        bool rebuildNow = false;
        for (; handled < received->size(); ++handled) {
            const SettingsCommand command = (*received)[handled];
            if (const auto* changed = std::get_if<DraftChanged>(&command))
                ApplyDraftEdits(hostDraft, changed->edits);
            if (ActsOnTheDraft(command))
                hostDraft = page.draft->config;
            if (!HostRebuildsAfter(command))
                continue;
            rebuildNow = true;
            if (const auto* navigate = std::get_if<NavigateTo>(&command))
                page.path = navigate->path;
            const auto* native = std::get_if<NativeCommand>(&command);
            const auto* reset = native ? std::get_if<settings::ResetSection>(&native->request) : nullptr;
            if (reset)
                ResetSection(reset->section);
        }
        if (rebuildNow && rebuild) {
            const std::function<void()> again = rebuild;  // the build replaces `rebuild`
            again();
        }
        return rebuildNow;
    }
    static bool HostRebuildsAfter(const SettingsCommand& command) {
        return !std::holds_alternative<DraftChanged>(command) && !std::holds_alternative<LanguageChanged>(command) &&
               !std::holds_alternative<LanguagePatch>(command) && !std::holds_alternative<HotkeyEditing>(command) &&
               !std::holds_alternative<RunScript>(command) && !std::holds_alternative<WindowMinimize>(command) &&
               !std::holds_alternative<WindowMaximize>(command) && !std::holds_alternative<WindowClose>(command);
    }

    // A native type message as the host sends it: kept in the state under its type (the next build
    // reads it there), then handed to the Draft's listener of that type, when there is one. A
    // "remote_version_info" also rebuilds the page "/general". Returns whether it rebuilt.
    bool Deliver(const nlohmann::json& message) {
        const std::string type = message.at("type").get<std::string>();
        page.state[type] = message;
        ApplyUpdate(*page.draft, ReadUpdate(type, message));
        Frame();
        const bool rebuildNow = type == kRemoteVersionInfo && page.path == "/general" && rebuild;
        if (rebuildNow) {
            const std::function<void()> again = rebuild;
            again();
        }
        return Settle() || rebuildNow;
    }

    // Synthetic input in window coordinates; each ends with a layout pass and the host's answers.
    static lumo::Point CentreOf(const lumo::Widget& widget) {
        return widget.localToGlobal({widget.frame().width * 0.5f, widget.frame().height * 0.5f});
    }
    void Tap(const lumo::Widget& widget) { TapAt(CentreOf(widget)); }
    void TapAt(lumo::Point at) {
        window.dispatchMouseMove(at.x, at.y, 0);
        window.dispatchMouseDown(at.x, at.y, lumo::kButtonPrimary, 0);
        window.dispatchMouseUp(at.x, at.y, lumo::kButtonPrimary, 0);
        Frame();
        Settle();
    }
    // A key press and release to the focused widget (lumo key codes, lumo modifier flags).
    void Key(int keyCode, int modifiers = 0) {
        window.dispatchKey(keyCode, modifiers, true);
        window.dispatchKey(keyCode, modifiers, false);
        Frame();
        Settle();
    }
    // A focus on the widget first, then the key.
    void KeyOn(lumo::Widget& widget, int keyCode, int modifiers = 0) {
        widget.requestFocus();
        Key(keyCode, modifiers);
    }
    // A wheel turn over the widget's centre, in notches as the platform gives them: positive turns away
    // from the user (towards the top), negative scrolls down.
    void Wheel(const lumo::Widget& widget, float deltaY) {
        const lumo::Point at = CentreOf(widget);
        window.dispatchMouseMove(at.x, at.y, 0);
        window.dispatchWheel(at.x, at.y, 0, deltaY, 0);
        Frame();
        Settle();
    }
    // A drag from the centre of `from` to the point at fraction of `onto`'s height (its horizontal
    // middle), then a release there unless drop is false (DragRelease ends it later).
    void Drag(const lumo::Widget& from, const lumo::Widget& onto, float fraction, bool drop = true) {
        const lumo::Point start = CentreOf(from);
        const lumo::Point end = onto.localToGlobal({onto.frame().width * 0.5f, onto.frame().height * fraction});
        window.dispatchMouseMove(start.x, start.y, 0);
        window.dispatchMouseDown(start.x, start.y, lumo::kButtonPrimary, 0);
        Frame();
        // Past the drag threshold first, then onto the target.
        const float stepY = end.y >= start.y ? 12.0f : -12.0f;
        window.dispatchMouseMove(start.x, start.y + stepY, lumo::kButtonPrimary);
        Frame();
        window.dispatchMouseMove(end.x, end.y, lumo::kButtonPrimary);
        Frame();
        dragAt = end;
        if (drop)
            DragRelease();
    }
    // Moves a drag in progress to a point of the window (for example a gap between rows).
    void DragMoveTo(lumo::Point at) {
        window.dispatchMouseMove(at.x, at.y, lumo::kButtonPrimary);
        Frame();
        dragAt = at;
    }
    void DragRelease() {
        window.dispatchMouseUp(dragAt.x, dragAt.y, lumo::kButtonPrimary, 0);
        Frame();
        Settle();
    }

    std::shared_ptr<std::vector<SettingsCommand>> posted = std::make_shared<std::vector<SettingsCommand>>();
    std::shared_ptr<std::vector<SettingsCommand>> received = std::make_shared<std::vector<SettingsCommand>>();
    Page page;
    // The page builders of the rebuilds; empty: every page gets the generic editor.
    PageRouter router;
    // The configuration the host holds: the Draft's configuration at the start, with every received edit.
    nlohmann::json hostDraft;
    // What a rebuild does: the last Show (or ShowShell) again; nothing after Show(widget).
    std::function<void()> rebuild;
    // Builds made by Show (the first one included).
    int builds = 0;
    std::shared_ptr<lumo::Column> column;
    std::shared_ptr<lumo::Widget> root;
    lumo::HeadlessWindow window;
    // Set by MeasureFixedWidth.
    std::optional<lumo::test::FixedWidthText> measurer;

private:
    // Page::post as the window makes it: what the page asked for goes to `posted` as given; the commands the
    // window's own post function makes of it, with the Draft's edits, to `received`. The host's copy is
    // hostDraft.
    void BindPost() {
        const PostFunction complete = MakePostFunction(
            page.draft, 1,
            [inbox = received](std::uint64_t, SettingsCommand command) { inbox->push_back(std::move(command)); });
        page.post = [posted = posted, complete](SettingsCommand command) {
            posted->push_back(command);
            complete(std::move(command));
        };
    }
    void ResetSection(const std::string& section) {
        auto fresh = std::make_shared<Draft>();
        fresh->config = hostDraft;
        if (page.config.contains(section))
            fresh->config[section] = page.config[section];
        hostDraft = fresh->config;
        page.draft = fresh;
        BindPost();
    }

    std::size_t handled = 0;
    lumo::Point dragAt;
};

// Replaces the field's text as a user edit does: the change callback runs.
inline void TypeInto(lumo::TextField& field, const std::string& text) {
    field.setText(text);
    field.notifyTextChanged();
}

}  // namespace quorv::settings::test
