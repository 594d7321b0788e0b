#include "input/exclusion/exclusion_rules.h"

#include <utility>

#include "app/config/config_keys.h"
#include "app/config/sections/switch_sections.h"
#include "app/config/window_rules.h"
#include "base/thread_state.h"

namespace quorv {

namespace {

// The "global" section when the configuration is an object holding it as an object.
const nlohmann::json* GlobalSection(const nlohmann::json& config) {
    if (!config.is_object())
        return nullptr;
    const auto it = config.find(kGlobalSection);
    if (it == config.end() || !it->is_object())
        return nullptr;
    return &*it;
}

// The array "global.<name>", or null.
const nlohmann::json* GlobalRuleList(const nlohmann::json& config, const char* name) {
    const nlohmann::json* global = GlobalSection(config);
    if (global == nullptr)
        return nullptr;
    const auto it = global->find(name);
    if (it == global->end() || !it->is_array())
        return nullptr;
    return &*it;
}

}  // namespace

bool MatchesExcludeList(const nlohmann::json& config, WindowHandle target, const std::wstring& imagePath,
                        const DesktopFacts& facts) {
    const nlohmann::json* list = GlobalRuleList(config, kExcludeKey);
    if (list == nullptr)
        return false;
    const WindowMatchInfo info{imagePath, facts.WindowTitle(target), facts.WindowClass(target)};
    return RuleListMatches(*list, info);
}

bool IsFullscreenBlocked(const nlohmann::json& config, WindowHandle foreground, const DesktopFacts& facts) {
    if (foreground != nullptr) {
        // A full-screen window of this program never pauses the program.
        WindowHandle root = facts.RootWindow(foreground);
        if (root != nullptr) {
            const std::uint32_t pid = facts.WindowProcessId(root);
            if (pid != 0 && pid == facts.CurrentProcessId())
                return false;
        }
    }
    if (!SectionReader(config, GlobalConfig::kSection)(GlobalConfig::kIgnoreFullscreen))
        return false;
    if (!facts.IsFullscreenWindow(foreground))
        return false;
    return !MatchesGlobalRuleList(config, kFullscreenAllowKey, foreground, facts);
}

bool MatchesGlobalRuleList(const nlohmann::json& config, const char* listName, WindowHandle window,
                           const DesktopFacts& facts) {
    const nlohmann::json* list = GlobalRuleList(config, listName);
    if (list == nullptr)
        return false;
    const WindowMatchInfo info{facts.ProcessImagePath(window), facts.WindowTitle(window), facts.WindowClass(window)};
    return RuleListMatches(*list, info);
}

ExclusionCache::ExclusionCache(const DesktopFacts& facts) : facts_(&facts) {}

bool ExclusionCache::IsExcluded(WindowHandle target, WindowHandle foreground, const ConfigSnapshot& config,
                                Reuse reuse) {
    const bool same = evaluated_ && target == target_ && foreground == foreground_ && config == config_;
    if (same && reuse == Reuse::UntilChange) {
        return result_;
    }
    const std::uint64_t now = facts_->TickMs();
    if (same && now - tick_ <= kLifetimeMs) {
        return result_;
    }
    evaluated_ = true;
    target_ = target;
    foreground_ = foreground;
    config_ = config;
    tick_ = now;

    static const nlohmann::json kNoConfig;
    const nlohmann::json& document = config_ ? *config_ : kNoConfig;
    const std::wstring imagePath = facts_->ProcessImagePath(target);
    result_ =
        MatchesExcludeList(document, target, imagePath, *facts_) || IsFullscreenBlocked(document, foreground, *facts_);
    return result_;
}

bool IsForegroundWindowExcluded(const ConfigSnapshot& config) {
    ExclusionCache& cache = base::ThreadState<ExclusionCache>();
    WindowHandle foreground = SystemDesktopFacts().ForegroundWindow();
    return cache.IsExcluded(foreground, foreground, config);
}

}  // namespace quorv
