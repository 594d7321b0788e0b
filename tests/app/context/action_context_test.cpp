// The action context's decisions over a scripted window system.
#include "app/context/action_context.h"

#include <gtest/gtest.h>

#include <map>

#include "app/context/window_system.h"

namespace quorv {
namespace {

class ScriptedWindows final : public WindowSystem {
public:
    bool IsWindow(WindowHandle window) override { return windows.count(window) != 0; }
    WindowIdentity Describe(WindowHandle window) override { return windows.at(window); }
    WindowHandle ForegroundWindow() override { return foreground; }
    std::optional<ScreenPoint> CursorPosition() override { return cursor; }

    std::map<WindowHandle, WindowIdentity> windows;
    WindowHandle foreground = nullptr;
    std::optional<ScreenPoint> cursor;
};

WindowHandle Handle(std::uintptr_t value) {
    return reinterpret_cast<WindowHandle>(value);
}

class ActionContextTest : public ::testing::Test {
protected:
    ActionContextTest() {
        system_.windows[Handle(0x10)] = {1234, {0, 0, 640, 480}, L"Editor", L"EditClass", L"C:\\apps\\edit.exe"};
        system_.windows[Handle(0x20)] = {99, {5, 5, 10, 10}, L"", L"Locked", L""};
    }

    ScriptedWindows system_;
};

TEST_F(ActionContextTest, FromWindowRewritesOnlyTheWindowGroup) {
    ActionContext context;
    context.pointerStart = {1, 1};
    context.pointerEnd = {2, 2};
    context.selectionRect = {0, 0, 3, 3};
    context.selectedText = L"kept";

    context.FromWindow(Handle(0x10), system_);
    EXPECT_EQ(context.window, Handle(0x10));
    EXPECT_EQ(context.processId, 1234u);
    EXPECT_EQ(context.windowTitle, L"Editor");
    EXPECT_EQ(context.windowClass, L"EditClass");
    EXPECT_EQ(context.processName, L"edit.exe");
    EXPECT_EQ(context.processPath, L"C:\\apps\\edit.exe");
    EXPECT_EQ(context.windowRect, (ScreenRect{0, 0, 640, 480}));

    // A process that cannot be opened leaves its strings empty; the rest is filled.
    ActionContext::FromWindow(context, Handle(0x20), system_);
    EXPECT_EQ(context.processId, 99u);
    EXPECT_EQ(context.windowClass, L"Locked");
    EXPECT_TRUE(context.processName.empty());
    EXPECT_TRUE(context.processPath.empty());

    // A handle that is not a window empties the group.
    context.FromWindow(Handle(0x30), system_);
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(context.processId, 0u);
    EXPECT_TRUE(context.windowTitle.empty() && context.windowClass.empty());
    EXPECT_EQ(context.windowRect, ScreenRect{});

    EXPECT_EQ(context.pointerStart, (ScreenPoint{1, 1}));
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{2, 2}));
    EXPECT_EQ(context.selectionRect, (ScreenRect{0, 0, 3, 3}));
    EXPECT_EQ(context.selectedText, L"kept");
}

TEST_F(ActionContextTest, CaptureForegroundKeepsAStartThatIsSet) {
    system_.foreground = Handle(0x10);
    system_.cursor = ScreenPoint{50, 60};

    ActionContext fresh;
    fresh.CaptureForeground(system_);
    EXPECT_EQ(fresh.window, Handle(0x10));
    EXPECT_EQ(fresh.pointerStart, (ScreenPoint{50, 60}));
    EXPECT_EQ(fresh.pointerEnd, (ScreenPoint{50, 60}));

    ActionContext started;
    started.pointerStart = {7, 8};
    started.CaptureForeground(system_);
    EXPECT_EQ(started.pointerStart, (ScreenPoint{7, 8}));
    EXPECT_EQ(started.pointerEnd, (ScreenPoint{50, 60}));

    system_.cursor.reset();
    ActionContext blind;
    blind.pointerEnd = {3, 3};
    blind.CaptureForeground(system_);
    EXPECT_EQ(blind.window, Handle(0x10));
    EXPECT_EQ(blind.pointerStart, ScreenPoint{});
    EXPECT_EQ(blind.pointerEnd, (ScreenPoint{3, 3}));
}

TEST_F(ActionContextTest, ToJsonMembers) {
    ActionContext context;
    EXPECT_EQ(context.ToJson(),
              nlohmann::json::parse(R"({"hwnd":0,"start_x":0,"start_y":0,"end_x":0,"end_y":0,"tempstr":""})"));
    context.FromWindow(Handle(0x10), system_);
    context.pointerStart = {-1, -2};
    context.pointerEnd = {3, 4};
    context.selectionRect = {10, 20, 15, 30};
    context.selectedText = L"\u00fc";
    EXPECT_EQ(ActionContext::ToJson(context), nlohmann::json::parse(R"({"hwnd":16,"start_x":-1,"start_y":-2,
        "end_x":3,"end_y":4,"snapshot_rect":{"x":10,"y":20,"w":5,"h":10},"tempstr":"\u00fc"})"));
}

TEST(ProcessNameFromPathTest, TakesWhatFollowsTheLastSeparator) {
    EXPECT_EQ(ProcessNameFromPath(L"C:\\a\\b.exe"), L"b.exe");
    EXPECT_EQ(ProcessNameFromPath(L"C:/a/b.exe"), L"b.exe");
    EXPECT_EQ(ProcessNameFromPath(L"b.exe"), L"b.exe");
    EXPECT_EQ(ProcessNameFromPath(L"C:\\dir\\"), L"");
}

}  // namespace
}  // namespace quorv
