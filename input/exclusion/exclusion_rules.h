#pragma once
// Whether the program's global features stay silent for the window the user works in: the window
// matches the exclusion list of the "global" section, or the foreground window is full screen while
// "ignore_fullscreen" is on (unless it is one of ours or matches "fullscreen_allow").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "input/exclusion/desktop_facts.h"

namespace quorv {

using ConfigSnapshot = std::shared_ptr<const nlohmann::json>;

// The rules of "global.exclude" against the target window. The image path is passed in because the
// cache has read it already; title and class are read here.
bool MatchesExcludeList(const nlohmann::json& config, WindowHandle target, const std::wstring& imagePath,
                        const DesktopFacts& facts = SystemDesktopFacts());

// The full-screen test of the foreground window.
bool IsFullscreenBlocked(const nlohmann::json& config, WindowHandle foreground,
                         const DesktopFacts& facts = SystemDesktopFacts());

// The rules of the list "global.<listName>" against one window.
bool MatchesGlobalRuleList(const nlohmann::json& config, const char* listName, WindowHandle window,
                           const DesktopFacts& facts = SystemDesktopFacts());

// One thread's cached answer. It is evaluated again when the target or foreground window or the
// configuration snapshot changes, or when more than kLifetimeMs have passed (unless the caller lets it
// stand until a change: a plain pointer move asks nothing of the windows, a title that changed is read at
// the next button or key event).
class ExclusionCache {
public:
    static constexpr std::uint64_t kLifetimeMs = 150;
    enum class Reuse { WhileFresh, UntilChange };

    explicit ExclusionCache(const DesktopFacts& facts = SystemDesktopFacts());

    // target is tested against the exclusion list, foreground for full screen, under the configuration
    // snapshot the caller reads (null: no configuration).
    bool IsExcluded(WindowHandle target, WindowHandle foreground, const ConfigSnapshot& config,
                    Reuse reuse = Reuse::WhileFresh);

private:
    WindowHandle target_ = nullptr;
    WindowHandle foreground_ = nullptr;
    std::uint64_t tick_ = 0;
    ConfigSnapshot config_;
    bool result_ = false;
    bool evaluated_ = false;

    const DesktopFacts* facts_;
};

// The calling thread's own cache asked about the foreground window (as target and as foreground).
bool IsForegroundWindowExcluded(const ConfigSnapshot& config);

}  // namespace quorv
