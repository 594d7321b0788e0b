#include "input/hooks/probe_decisions.h"

#include <array>
#include <cstdlib>
#include <cwctype>
#include <utility>

namespace quorv {
namespace {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr std::array<std::wstring_view, 2> kListViewClasses = {L"SysListView32", L"DirectUIHWND"};
constexpr std::wstring_view kDesktopHostClass = L"Progman";
constexpr std::wstring_view kAlternativeHostClass = L"WorkerW";
// The rename box of a desktop icon: a click there is not on empty space.
constexpr std::wstring_view kRulesOutClass = L"Edit";

constexpr std::array<std::wstring_view, 2> kTaskbarClasses = {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"};
// Children of the taskbar whose whole area counts as empty space.
constexpr std::array<std::wstring_view, 2> kEmptyTaskbarPrefixes = {L"DesktopWindowXamlSource", L"ReBarWindow32"};
constexpr std::array<std::wstring_view, 13> kTaskbarElementClasses = {
    L"MSTaskListWClass",
    L"MSTaskSwWClass",
    L"TrayNotifyWnd",
    L"TrayClockWClass",
    L"TrayButton",
    L"ToolbarWindow32",
    L"Start",
    L"StartButton",
    L"TaskListThumbnailWnd",
    L"TaskListButtonWnd",
    L"ClockButton",
    L"Windows.UI.Input.InputSite.WindowClass",
    L"Microsoft.UI.Content.DesktopChildSiteBridge",
};

}  // namespace

DesktopClass ClassifyDesktopClass(std::wstring_view className) {
    for (std::wstring_view listView : kListViewClasses) {
        if (EqualsNoCase(className, listView)) {
            return DesktopClass::ListView;
        }
    }
    if (EqualsNoCase(className, kDesktopHostClass)) {
        return DesktopClass::Host;
    }
    if (EqualsNoCase(className, kAlternativeHostClass)) {
        return DesktopClass::AlternativeHost;
    }
    if (EqualsNoCase(className, kRulesOutClass)) {
        return DesktopClass::RulesOut;
    }
    return DesktopClass::Other;
}

bool IsTaskbarClass(std::wstring_view className) {
    for (std::wstring_view taskbar : kTaskbarClasses) {
        if (EqualsNoCase(className, taskbar)) {
            return true;
        }
    }
    return false;
}

bool IsEmptyTaskbarChildClass(const std::optional<std::wstring_view>& className) {
    if (!className) {
        return true;
    }
    for (std::wstring_view prefix : kEmptyTaskbarPrefixes) {
        if (StartsWithNoCase(*className, prefix)) {
            return true;
        }
    }
    for (std::wstring_view element : kTaskbarElementClasses) {
        if (EqualsNoCase(*className, element)) {
            return false;
        }
    }
    return true;
}

IntegrityCache::IntegrityCache(LevelReader reader) : reader_(std::move(reader)) {}

void IntegrityCache::TakeAnswers(std::uint64_t now) {
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> guard(mailbox_->lock);
        answers.swap(mailbox_->answers);
    }
    for (const Answer& answer : answers) {
        asked_.erase(answer.pid);
        Store(answer.pid, answer.level, now);
    }
}

std::uint32_t IntegrityCache::Level(std::uint32_t pid, std::uint64_t now, const PostJob& readLevels) {
    TakeAnswers(now);
    auto found = entries_.find(pid);
    if (found != entries_.end() && now - found->second.time <= kLifetimeMs) {
        return found->second.level;
    }
    const std::uint32_t known = found != entries_.end() ? found->second.level : 0;
    if (asked_.count(pid) == 0) {
        std::weak_ptr<Mailbox> mailbox = mailbox_;
        LevelReader reader = reader_;
        bool handed = false;
        try {
            if (readLevels)
                handed = readLevels([mailbox, reader, pid] {
                    const std::uint32_t level = reader(pid);
                    if (std::shared_ptr<Mailbox> box = mailbox.lock()) {
                        std::lock_guard<std::mutex> guard(box->lock);
                        box->answers.push_back({pid, level});
                    }
                });
        } catch (...) {
            handed = false;
        }
        if (handed) {
            asked_[pid] = true;
        } else {
            Store(pid, 0, now);
            return 0;
        }
    }
    return known;
}

void IntegrityCache::Store(std::uint32_t pid, std::uint32_t level, std::uint64_t now) {
    entries_[pid] = Entry{level, now};
    if (level == 0 || entries_.size() <= kSweepAbove) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.time > kLifetimeMs) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

ScreenPoint SnapPosition(const FrameMargins& margins, int width, int height, int x, int y,
                                const ScreenRect& workArea) {
    if (std::abs(x + margins.left - workArea.left) <= kSnapDistance) {
        x = workArea.left - margins.left;
    } else if (std::abs(x + width + margins.right - workArea.right) <= kSnapDistance) {
        x = workArea.right - margins.right - width;
    }
    if (std::abs(y + margins.top - workArea.top) <= kSnapDistance) {
        y = workArea.top - margins.top;
    } else if (std::abs(y + height + margins.bottom - workArea.bottom) <= kSnapDistance) {
        y = workArea.bottom - margins.bottom - height;
    }
    return {x, y};
}

}  // namespace quorv
