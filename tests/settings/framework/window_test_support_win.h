#pragma once
// What the settings window's Wine tests share: the main window's part for posted UI tasks and a
// message pump that waits for a condition up to a deadline.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/frames/window_impl_win.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv::testing_support {

inline constexpr auto kDeadline = std::chrono::seconds(10);

// Plays the main window's part for the UI tasks the settings window posts: `ui` is the dispatch the
// window is attached to once created.
class DispatchWindow : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result, DWORD) override {
        if (message != kMsgRunUiTask)
            return FALSE;
        ui.RunPosted(static_cast<std::uintptr_t>(lParam));
        result = 0;
        return TRUE;
    }

    UiDispatcher ui;

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestSettingsDispatch"};
        return windowClass;
    }
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

inline void PumpOnce() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += "[" + text + "]";
    return out;
}

inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kDeadline) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpOnce();
    }
    return true;
}

// The languages of a window test, read from resources of its own; the test hands them to the windows it
// builds.
class WindowTestLanguages {
public:
    // configured: the language setting the tables follow (none: the locale's).
    explicit WindowTestLanguages(ConfiguredLanguage configured = {}) : languages_(resources_, std::move(configured)) {
        resources_.Load();
    }
    WindowTestLanguages(const WindowTestLanguages&) = delete;
    WindowTestLanguages& operator=(const WindowTestLanguages&) = delete;

    LanguageManager& get() { return languages_; }
    const LanguageManager& get() const { return languages_; }
    // The embedded files the languages are read from.
    const ResourceManager& resources() const { return resources_; }

private:
    ResourceManager resources_;
    LanguageManager languages_;
};

// A new, empty data folder of that name under the temporary folder, with the test's configuration store
// (its defaults from the languages' embedded files) and the given language tables loaded for it.
inline std::filesystem::path OpenFreshDataFolder(const std::string& name, ConfigManager& config,
                                                 WindowTestLanguages& languages) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    config.Load(folder, languages.resources());
    languages.get().Load(folder);
    return folder;
}

// The folder removed.
inline void CloseDataFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The folder's config.json as written; discarded when it does not parse.
inline nlohmann::json ReadConfigFile(const std::filesystem::path& folder) {
    std::ifstream file(folder / "config.json");
    return nlohmann::json::parse(file, nullptr, false);
}

}  // namespace quorv::testing_support
