#pragma once
// A desktop for the Alt and double-click shortcut tests: windows with rectangles, one work area with
// the invisible borders of a framed window, and a record of everything the shortcuts did.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/hooks/probe_decisions.h"
#include "input/triggers/alt_shortcuts.h"

namespace quorv::testing {

struct FakeDragWindow {
    ScreenRect rect;
    bool maximized = false;
    bool exists = true;
};

class FakeAltSystem final : public AltShortcutSystem {
public:
    bool ConfigBool(std::string_view key, bool fallback) override {
        auto it = config.find(std::string(key));
        return it == config.end() ? fallback : it->get<bool>();
    }
    int ConfigInt(std::string_view key, int fallback) override {
        auto it = config.find(std::string(key));
        return it == config.end() ? fallback : it->get<int>();
    }

    bool IsWindow(void* window) override { return windows.count(window) != 0 && windows[window].exists; }
    bool IsMaximized(void* window) override { return windows.count(window) != 0 && windows[window].maximized; }
    void* MovableWindowAt(ScreenPoint point) override {
        for (auto& [handle, window] : windows) {
            const ScreenRect& r = window.rect;
            if (window.exists && !window.maximized && point.x >= r.left && point.x < r.right && point.y >= r.top &&
                point.y < r.bottom) {
                return handle;
            }
        }
        return nullptr;
    }
    std::optional<ScreenRect> WindowRect(void* window) override {
        if (!IsWindow(window)) {
            return std::nullopt;
        }
        return windows[window].rect;
    }
    void* TargetWindow() override { return target; }
    ScreenPoint SnapToWorkArea(void*, const ScreenRect& start, int x, int y) override {
        return SnapPosition(margins, start.right - start.left, start.bottom - start.top, x, y, workArea);
    }
    bool PlaceWindow(void* window, ScreenPoint topLeft) override {
        if (!IsWindow(window)) {
            return false;
        }
        ScreenRect& r = windows[window].rect;
        r = {topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
        placements.push_back(topLeft);
        return true;
    }
    void ResizeWindow(void* window, const ScreenRect& rect) override {
        if (IsWindow(window)) {
            windows[window].rect = rect;
        }
        ++resizes;
    }
    void SetDragCursor(int kind) override {
        if (kind != cursor) {
            cursorChanges.push_back(kind);
        }
        cursor = kind;
    }

    void SendAltUp() override { ++altUps; }
    void ReplayAltClickLater(bool rightButton) override { replays.push_back(rightButton ? "right" : "left"); }
    void ToggleMute() override { ++muteToggles; }
    void StepVolume(int delta) override { volumeSteps.push_back(delta); }
    void ShowDesktop() override { ++showDesktops; }

    DesktopSpot DesktopSpotAt(ScreenPoint point) override {
        return point.y < taskbarTop ? desktopSpot : DesktopSpot::None;
    }
    bool IsEmptyTaskbarAt(ScreenPoint point) override { return point.y >= taskbarTop && taskbarEmpty; }
    std::uint32_t DoubleClickTimeMs() override { return 500; }
    ScreenPoint DoubleClickSize() override { return {4, 4}; }
    bool ToggleDesktopIconsLater(ScreenPoint first, ScreenPoint second) override {
        if (iconTogglePostFails) {
            return false;
        }
        iconToggles.push_back({first, second});
        return true;
    }

    // Facts.
    nlohmann::json config = nlohmann::json::object();
    std::map<void*, FakeDragWindow> windows;
    void* target = nullptr;
    ScreenRect workArea{0, 0, 1920, 1040};
    FrameMargins margins{7, 0, -7, -7};
    DesktopSpot desktopSpot = DesktopSpot::Empty;
    int taskbarTop = 1040;
    bool taskbarEmpty = true;
    bool iconTogglePostFails = false;

    // What was done.
    int cursor = 0;
    std::vector<int> cursorChanges;
    std::vector<ScreenPoint> placements;
    int resizes = 0;
    int altUps = 0;
    std::vector<std::string> replays;
    int muteToggles = 0;
    std::vector<int> volumeSteps;
    int showDesktops = 0;
    std::vector<std::pair<ScreenPoint, ScreenPoint>> iconToggles;
};

}  // namespace quorv::testing
