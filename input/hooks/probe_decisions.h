#pragma once
// The decisions inside the window and process probes of the input hooks, from plain values. The
// probes themselves (window_probes_win.h) read the desktop and call these.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/runtime/workers.h"
#include "app/util/utils_window.h"

namespace quorv {

// ---- Empty desktop space ----

enum class DesktopClass { Other, ListView, Host, AlternativeHost, RulesOut };

// What one window class on the way from the window under the pointer to the top says about the point.
// Compared without regard to case.
DesktopClass ClassifyDesktopClass(std::wstring_view className);

// Shell view that an alternative desktop host holds as a child when it shows the desktop icons.
inline constexpr wchar_t kShellViewClass[] = L"SHELLDLL_DefView";

// ---- Empty taskbar space ----

bool IsTaskbarClass(std::wstring_view className);
// The child of the taskbar under the point. nullopt: the class could not be read.
bool IsEmptyTaskbarChildClass(const std::optional<std::wstring_view>& className);

// ---- Integrity levels ----

// One thread's memory of the integrity levels of other processes. A level is read on a worker
// (the token query must not run inside a hook); until it arrives the process counts as level 0,
// that is, as not elevated.
class IntegrityCache {
public:
    static constexpr std::uint64_t kLifetimeMs = 5000;
    static constexpr std::size_t kSweepAbove = 128;

    // Reads the level of a process; 0 when the process cannot be opened or read.
    using LevelReader = std::function<std::uint32_t(std::uint32_t pid)>;

    explicit IntegrityCache(LevelReader reader);

    // The level of pid at now: a fresh entry answers; a missing or stale one answers what is known
    // (0 when nothing) and hands one read of it to `readLevels` (the worker). A read that is refused (or
    // an empty `readLevels`) drops the job: the process then counts as unreadable for kLifetimeMs.
    std::uint32_t Level(std::uint32_t pid, std::uint64_t now, const PostJob& readLevels);
    // Stores a level read at now, then sweeps stale entries when more than kSweepAbove are held.
    // A failed read (level 0) is remembered without a sweep.
    void Store(std::uint32_t pid, std::uint32_t level, std::uint64_t now);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t level = 0;
        std::uint64_t time = 0;
    };
    struct Answer {
        std::uint32_t pid = 0;
        std::uint32_t level = 0;
    };
    // Answers of the worker waiting for the owning thread. Shared with the jobs in flight so that a
    // late answer after the cache is gone lands nowhere.
    struct Mailbox {
        std::mutex lock;
        std::vector<Answer> answers;
    };

    void TakeAnswers(std::uint64_t now);

    LevelReader reader_;
    std::unordered_map<std::uint32_t, Entry> entries_;
    std::unordered_map<std::uint32_t, bool> asked_;  // a job for this pid is in flight
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
};

// The comparison of IsElevatedAboveUs: both levels known and the window's above ours.
constexpr bool IsLevelAbove(std::uint32_t own, std::uint32_t theirs) {
    return own != 0 && theirs != 0 && theirs > own;
}

// The answer for the window under the pointer and the foreground window, kept for kLifetimeMs. A plain
// move keeps it longer: a pair's answer is computed once more after kLifetimeMs (a process's level arrives
// from a worker a moment after it is first asked for), then stands until the pair changes.
class ElevatedContextCache {
public:
    static constexpr std::uint64_t kLifetimeMs = 150;

    // compute() runs when the pair changed or the answer is older than kLifetimeMs (for a plain move: and
    // was not computed again for the same pair yet).
    template <typename Compute>
    bool Get(void* root, void* foreground, std::uint64_t now, Compute&& compute, bool plainMove = false) {
        const bool same = valid_ && root == root_ && foreground == foreground_;
        if (same && (now - time_ <= kLifetimeMs || (plainMove && confirmed_))) {
            return answer_;
        }
        confirmed_ = same;
        root_ = root;
        foreground_ = foreground;
        time_ = now;
        answer_ = compute();
        valid_ = true;
        return answer_;
    }

private:
    bool valid_ = false;
    bool confirmed_ = false;  // computed at least twice for this pair
    void* root_ = nullptr;
    void* foreground_ = nullptr;
    std::uint64_t time_ = 0;
    bool answer_ = false;
};

// ---- Snapping a dragged window to the work area ----

inline constexpr int kSnapDistance = 10;

// Invisible border of a window: frame minus window rectangle (left and top positive, right and
// bottom negative).
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The position to use for a window of size width x height proposed at (x, y): an edge of the visible
// frame within kSnapDistance of the same work-area edge moves onto it, left before right, top before
// bottom.
ScreenPoint SnapPosition(const FrameMargins& margins, int width, int height, int x, int y,
                                const ScreenRect& workArea);

// ---- System cursor during a drag ----

enum class DragCursor : int { Normal = 0, Move = 1, DiagonalDown = 2, DiagonalUp = 3 };

// What changing the installed drag cursor to wanted needs: nothing (the same is installed), reloading
// the system cursors (back to normal) or installing a copy of a system cursor.
enum class CursorChange { None, Reload, Install };
constexpr CursorChange PlanCursorChange(int installed, int wanted) {
    if (installed == wanted) {
        return CursorChange::None;
    }
    return wanted == 0 ? CursorChange::Reload : CursorChange::Install;
}

// ---- Alt-click replay ----

// The physical button that a logical left or right press was made with: the two are exchanged when
// the system swaps the mouse buttons.
enum class PhysicalButton { Left, Right };
constexpr PhysicalButton ReplayButton(bool logicalRight, bool buttonsSwapped) {
    return (logicalRight != buttonsSwapped) ? PhysicalButton::Right : PhysicalButton::Left;
}

}  // namespace quorv
