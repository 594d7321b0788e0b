#pragma once
// A desktop of made-up windows for the exclusion and gesture rules: each window is a number with a
// process path, title, class, process id and full-screen flag; the tick is set by the test.

#include <cstdint>
#include <map>
#include <string>

#include "input/exclusion/desktop_facts.h"

namespace quorv::testing {

struct FakeWindow {
    std::wstring processPath;
    std::wstring title;
    std::wstring className;
    std::uint32_t processId = 100;
    bool fullscreen = false;
    // The window's root; null means the window is its own root.
    WindowHandle root = nullptr;
};

class FakeDesktop final : public DesktopFacts {
public:
    static constexpr std::uint32_t kOwnProcessId = 7;

    // A window handle that stands for the n-th made-up window.
    static WindowHandle Handle(std::uintptr_t n) { return reinterpret_cast<WindowHandle>(n); }

    std::map<WindowHandle, FakeWindow> windows;
    WindowHandle foreground = nullptr;
    std::uint64_t tick = 1000;
    // How many times a window's process path was read: one per evaluation of the exclusion cache.
    mutable int imagePathReads = 0;

    std::uint64_t TickMs() const override { return tick; }
    WindowHandle ForegroundWindow() const override { return foreground; }
    WindowHandle RootWindow(WindowHandle window) const override {
        const FakeWindow* w = Find(window);
        if (w == nullptr)
            return nullptr;
        return w->root != nullptr ? w->root : window;
    }
    std::uint32_t WindowProcessId(WindowHandle window) const override {
        const FakeWindow* w = Find(window);
        return w != nullptr ? w->processId : 0;
    }
    std::uint32_t CurrentProcessId() const override { return kOwnProcessId; }
    bool IsFullscreenWindow(WindowHandle window) const override {
        const FakeWindow* w = Find(window);
        return w != nullptr && w->fullscreen;
    }
    std::wstring ProcessImagePath(WindowHandle window) const override {
        ++imagePathReads;
        const FakeWindow* w = Find(window);
        return w != nullptr ? w->processPath : std::wstring();
    }
    std::wstring WindowTitle(WindowHandle window) const override {
        const FakeWindow* w = Find(window);
        return w != nullptr ? w->title : std::wstring();
    }
    std::wstring WindowClass(WindowHandle window) const override {
        const FakeWindow* w = Find(window);
        return w != nullptr ? w->className : std::wstring();
    }

private:
    const FakeWindow* Find(WindowHandle window) const {
        const auto it = windows.find(window);
        return it != windows.end() ? &it->second : nullptr;
    }
};

}  // namespace quorv::testing
