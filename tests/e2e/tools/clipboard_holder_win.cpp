// A program of the end-to-end scenarios that holds the clipboard open for a short while, as clipboard
// history, cloud clipboard or an office program does after every change: DELAY milliseconds after
// Return is pressed (seen by a low-level keyboard hook, before the window in front receives the key;
// at once for 0), it opens the clipboard and closes it again MS milliseconds later. With GAP, it holds
// the clipboard again GAP milliseconds after each release, until the clipboard's content changes (a copy
// made on Return has landed), it finds the clipboard busy, or 10 s have passed since the Return: a copy
// that starts at any moment of that train meets a hold when it starts within one (MS of every MS + GAP),
// and a copy that tries again after a pause shorter than GAP finds the clipboard free in the next gap.
//   clipboard-holder.exe MS DELAY LOGFILE [GAP]
// Lines: "ready", then for every hold "held" and "released AFTER" (the milliseconds it was open), or
// "busy" when the clipboard could not be opened (another program had it); "changed AFTER" when the
// clipboard's content first changes after a Return (AFTER: the milliseconds since the Return); "done"
// when the holds of a Return are over. It ends on WM_CLOSE, or without GAP after its tenth hold.

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <cstdio>
#include <cwchar>

namespace {

constexpr UINT_PTR kReleaseTimer = 1;
constexpr UINT_PTR kHoldTimer = 2;
constexpr int kMostHolds = 10;
constexpr ULONGLONG kLongestTrainMs = 10000;

FILE* g_log = nullptr;
HWND g_window = nullptr;
UINT g_holdMs = 100;
UINT g_delayMs = 0;
UINT g_gapMs = 0;
bool g_holding = false;
ULONGLONG g_heldAt = 0;
int g_holds = 0;
// When the last Return was pressed; 0 once the clipboard's change after it was seen.
ULONGLONG g_returnAt = 0;

void WriteLine(const char* text, long long value = -1) {
    if (g_log == nullptr)
        return;
    if (value >= 0)
        std::fprintf(g_log, "%s %lld\n", text, value);
    else
        std::fprintf(g_log, "%s\n", text);
    std::fflush(g_log);
}

// Whether the train of holds goes on after a release: with a gap, until the clipboard changed after the
// Return or the train's time is up.
bool TrainGoesOn() {
    return g_gapMs > 0 && g_returnAt != 0 && GetTickCount64() - g_returnAt < kLongestTrainMs;
}

void Hold() {
    if (g_holding)
        return;
    if (!OpenClipboard(g_window)) {
        WriteLine("busy");
        WriteLine("done");
        return;
    }
    g_holding = true;
    g_heldAt = GetTickCount64();
    ++g_holds;
    WriteLine("held");
    SetTimer(g_window, kReleaseTimer, g_holdMs, nullptr);
}

void Release() {
    KillTimer(g_window, kReleaseTimer);
    if (!g_holding)
        return;
    CloseClipboard();
    g_holding = false;
    WriteLine("released", static_cast<long long>(GetTickCount64() - g_heldAt));
    if (TrainGoesOn()) {
        SetTimer(g_window, kHoldTimer, g_gapMs, nullptr);
        return;
    }
    WriteLine("done");
    if (g_gapMs == 0 && g_holds >= kMostHolds)
        PostMessageW(g_window, WM_CLOSE, 0, 0);
}

// The clipboard is opened here, before the hook returns, so that it is held by the time the key
// reaches the window in front.
LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (key->vkCode == VK_RETURN) {
            g_returnAt = GetTickCount64();
            if (g_delayMs == 0)
                Hold();
            else
                SetTimer(g_window, kHoldTimer, g_delayMs, nullptr);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kReleaseTimer) {
                Release();
                return 0;
            }
            if (wParam == kHoldTimer) {
                KillTimer(window, kHoldTimer);
                Hold();
                return 0;
            }
            break;
        case WM_CLIPBOARDUPDATE:
            if (g_returnAt != 0) {
                WriteLine("changed", static_cast<long long>(GetTickCount64() - g_returnAt));
                g_returnAt = 0;
                // A train waiting for its next hold ends here; one holding ends with that hold.
                if (g_gapMs > 0 && !g_holding) {
                    KillTimer(window, kHoldTimer);
                    WriteLine("done");
                }
            }
            return 0;
        case WM_CLOSE:
            Release();
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            RemoveClipboardFormatListener(window);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 4)
        return 2;
    g_holdMs = static_cast<UINT>(std::wcstoul(args[1], nullptr, 10));
    g_delayMs = static_cast<UINT>(std::wcstoul(args[2], nullptr, 10));
    if (count > 4)
        g_gapMs = static_cast<UINT>(std::wcstoul(args[4], nullptr, 10));
    if (_wfopen_s(&g_log, args[3], L"w") != 0)
        return 2;
    LocalFree(args);

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = HolderProc;
    cls.hInstance = instance;
    cls.lpszClassName = L"QuorvClipboardHolder";
    RegisterClassExW(&cls);
    // A message-only window: it owns the clipboard while holding it and is never in front.
    g_window = CreateWindowExW(0, cls.lpszClassName, L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               instance, nullptr);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
    if (g_window == nullptr || hook == nullptr || !AddClipboardFormatListener(g_window)) {
        WriteLine("failed");
        return 1;
    }
    WriteLine("ready");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnhookWindowsHookEx(hook);
    std::fclose(g_log);
    return 0;
}
