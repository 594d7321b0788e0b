#include "input/hooks/hook_wiring_win.h"

#include <optional>
#include <string>

#include "app/util/debug_log.h"
#include "input/hooks/hook_event_text.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

constexpr wchar_t kLogWindowClass[] = L"Quorv_HookEventLog";
HWND g_logWindow = nullptr;

LRESULT CALLBACK LogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<std::string> text = DescribeHookMessage(message, wParam, static_cast<std::uintptr_t>(lParam))) {
        LogFormat("[Debug] hook event: {}", *text);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateHookEventLogWindow() {
    if (g_logWindow != nullptr && IsWindow(g_logWindow)) {
        return g_logWindow;
    }
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &LogWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kLogWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogFormat("[InputManager] cannot register the hook event window: error {}", GetLastError());
        return nullptr;
    }
    g_logWindow = CreateWindowExW(0, kLogWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (g_logWindow == nullptr) {
        LogFormat("[InputManager] cannot create the hook event window: error {}", GetLastError());
    }
    return g_logWindow;
}

void DestroyHookEventLogWindow() {
    if (g_logWindow != nullptr) {
        DestroyWindow(g_logWindow);
        g_logWindow = nullptr;
    }
}

void WireInputHooks(AppServices& services) {
    services.startInputHooks.Fill([](void* hub) {
        HWND target = hub != nullptr ? static_cast<HWND>(hub) : CreateHookEventLogWindow();
        InputManager::Instance().Start(target);
    });
    services.stopInputHooks.Fill([] {
        InputManager::Instance().Stop();
        DestroyHookEventLogWindow();
    });
    if (!services.setWindowRole.IsBuilt()) {
        services.setWindowRole.Fill([](void* window, int role) {
            return SetWindowRole(static_cast<HWND>(window), static_cast<WindowRole>(role));
        });
    }
}

}  // namespace quorv
