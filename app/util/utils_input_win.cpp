#include "app/util/utils_input_win.h"

#include <windows.h>

#include "app/util/debug_log.h"

namespace quorv::Utils {

namespace {

DWORD MouseFlags(MouseButtonAction action) {
    switch (action) {
        case MouseButtonAction::LeftDown:
            return MOUSEEVENTF_LEFTDOWN;
        case MouseButtonAction::LeftUp:
            return MOUSEEVENTF_LEFTUP;
        case MouseButtonAction::RightDown:
            return MOUSEEVENTF_RIGHTDOWN;
        case MouseButtonAction::RightUp:
            return MOUSEEVENTF_RIGHTUP;
        case MouseButtonAction::MiddleDown:
            return MOUSEEVENTF_MIDDLEDOWN;
        case MouseButtonAction::MiddleUp:
            return MOUSEEVENTF_MIDDLEUP;
    }
    return 0;
}

// The keyboard layout of the foreground window's thread: the one that reads the keys.
HKL ForegroundKeyboardLayout() {
    HWND foreground = GetForegroundWindow();
    const DWORD thread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    return GetKeyboardLayout(thread);
}

INPUT ToInput(const ChordEvent& event, HKL layout) {
    INPUT input{};
    if (event.isMouse) {
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MouseFlags(event.mouseAction);
        input.mi.dwExtraInfo = InjectedInputTag;
    } else {
        // The virtual key with its scan code: remote-desktop and virtual-machine windows pass on the scan code.
        const KeyScan scan = SplitScanCode(MapVirtualKeyExW(event.virtualKey, MAPVK_VK_TO_VSC_EX, layout));
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(event.virtualKey);
        input.ki.wScan = scan.scan;
        input.ki.dwFlags =
            (event.extended || scan.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (event.keyUp ? KEYEVENTF_KEYUP : 0);
        input.ki.dwExtraInfo = InjectedInputTag;
    }
    return input;
}

}  // namespace

void SendKeyChord(const std::vector<std::uint32_t>& keys) {
    if (keys.empty()) {
        return;
    }
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    std::vector<ChordEvent> plan = PlanKeyChord(keys, swapped);
    std::vector<INPUT> inputs;
    inputs.reserve(plan.size());
    const HKL layout = ForegroundKeyboardLayout();
    for (const ChordEvent& event : plan) {
        inputs.push_back(ToInput(event, layout));
    }
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        DWORD error = GetLastError();
        LogFormat("[Input] SendInput inserted {} of {} events, error {}", static_cast<std::uint32_t>(sent),
                  static_cast<std::uint64_t>(inputs.size()), static_cast<std::uint32_t>(error));
    }
}

void StepVolume(int delta) {
    VolumePresses presses = PlanVolumeSteps(delta);
    for (int i = 0; i < presses.count; ++i) {
        SendKeyChord({presses.virtualKey});
    }
}

void ToggleMute() {
    SendKeyChord({kVkVolumeMute});
}

bool SendWheelAt(ScreenPoint point, int delta) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_WHEEL;
    input.mi.dx = AbsoluteMouseCoordinate(point.x, left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    input.mi.dy = AbsoluteMouseCoordinate(point.y, top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwExtraInfo = InjectedInputTag;
    if (SendInput(1, &input, sizeof(INPUT)) == 1)
        return true;
    LogFormat("[Input] SendInput did not take a wheel turn, error {}", static_cast<std::uint32_t>(GetLastError()));
    return false;
}

}  // namespace quorv::Utils
