#include <windows.h>

#include <string>
#include <vector>

#include "app/util/debug_log.h"
#include "app/util/utils_input.h"
#include "base/module_function_win.h"
#include "devices/input_forwarding.h"
#include "devices/input_injector.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {

namespace {

bool Send(std::vector<INPUT>& inputs) {
    if (inputs.empty())
        return true;
    for (INPUT& input : inputs) {
        if (input.type == INPUT_KEYBOARD)
            input.ki.dwExtraInfo = InjectedInputTag;
        else
            input.mi.dwExtraInfo = InjectedInputTag;
    }
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        LogFormat("[Devices] SendInput inserted {} of {} events, error {}", static_cast<std::uint32_t>(sent),
                  inputs.size(), static_cast<std::uint32_t>(GetLastError()));
        return false;
    }
    return true;
}

INPUT MouseElement(const MouseInput& element, const InjectionScreen& screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    switch (element.kind) {
        case MouseInput::Kind::Move:
            input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_ABSOLUTE;
            input.mi.dx = AbsoluteMouseCoordinate(element.point.x, screen.x, screen.width);
            input.mi.dy = AbsoluteMouseCoordinate(element.point.y, screen.y, screen.height);
            break;
        case MouseInput::Kind::Down:
        case MouseInput::Kind::Up: {
            const bool down = element.kind == MouseInput::Kind::Down;
            switch (element.button) {
                case kButtonLeft:
                    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
                    break;
                case kButtonRight:
                    input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
                    break;
                case kButtonMiddle:
                    input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
                    break;
                default:
                    input.mi.dwFlags = down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
                    input.mi.mouseData = element.button == kButtonX1 ? XBUTTON1 : XBUTTON2;
                    break;
            }
            break;
        }
        case MouseInput::Kind::Wheel:
        case MouseInput::Kind::HWheel:
            input.mi.dwFlags = element.kind == MouseInput::Kind::Wheel ? MOUSEEVENTF_WHEEL : MOUSEEVENTF_HWHEEL;
            input.mi.mouseData = static_cast<DWORD>(element.wheelData);
            break;
    }
    return input;
}

// Wine's ntdll exports wine_get_version; Windows' does not.
bool RunningUnderWine() {
    static const bool wine =
        base::ModuleFunction<const char* (*)()>(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Wine moves only its own record of the pointer for an injected absolute move, not the display's
// pointer, and reads the position back from the display a moment later, which undoes the move; a
// placement onto where its record already is does not reach the display either. There the pointer is
// placed one pixel towards the middle of the screen (never onto an outer edge) and back. On Windows
// the pointer is already there and nothing more happens, unless it is reported elsewhere.
void BringDisplayPointerTo(ScreenPoint point, const InjectionScreen& screen) {
    POINT reported{};
    if (GetCursorPos(&reported) && !PointerNeedsPlacing(RunningUnderWine(), {reported.x, reported.y}, point))
        return;
    const auto inward = [](std::int32_t value, std::int32_t middle) { return value < middle ? value + 1 : value - 1; };
    SetCursorPos(inward(point.x, screen.x + screen.width / 2), inward(point.y, screen.y + screen.height / 2));
    SetCursorPos(point.x, point.y);
}

std::wstring DesktopName(HDESK desktop) {
    wchar_t name[256] = {};
    DWORD needed = 0;
    if (desktop == nullptr || !GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof(name) - sizeof(wchar_t), &needed))
        return {};
    return name;
}

class SendInputInjector final : public InputInjector {
public:
    bool Key(const HeldKey& key, bool up) override {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
        // By scan code the system takes the key from the scan code and ignores the virtual key; Wine
        // takes the virtual key as given (0 would reach the programs and the hotkeys as no key), so
        // the sender's virtual key goes along.
        input.ki.wVk = key.virtualKey;
        if (key.scanCode != 0) {
            input.ki.wScan = key.scanCode;
            input.ki.dwFlags |= KEYEVENTF_SCANCODE;
        }
        std::vector<INPUT> inputs{input};
        return Send(inputs);
    }

    bool Mouse(const std::vector<MouseInput>& elements) override {
        const InjectionScreen screen = Screen();
        std::vector<INPUT> inputs;
        inputs.reserve(elements.size());
        const MouseInput* lastMove = nullptr;
        for (const MouseInput& element : elements) {
            inputs.push_back(MouseElement(element, screen));
            if (element.kind == MouseInput::Kind::Move)
                lastMove = &element;
        }
        if (!Send(inputs))
            return false;
        if (lastMove != nullptr)
            BringDisplayPointerTo(lastMove->point, screen);
        return true;
    }

    ScreenPoint CursorPosition() override {
        POINT point{};
        GetCursorPos(&point);
        return {point.x, point.y};
    }

    void SetCursorPosition(ScreenPoint point) override { SetCursorPos(point.x, point.y); }

    InjectionScreen Screen() override {
        return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }

    bool IsKeyDown(std::uint32_t virtualKey) override {
        return (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
    }

    std::uint32_t ScanCodeOf(std::uint32_t virtualKey) override {
        return MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC_EX);
    }

    InputRefusal DesktopRefusesInput() override {
        InputDesktopFacts facts;
        facts.remoteSession = GetSystemMetrics(SM_REMOTESESSION) != 0;
        DWORD own = 0;
        facts.ownSession = ProcessIdToSessionId(GetCurrentProcessId(), &own) ? own : 0;
        facts.consoleSession = WTSGetActiveConsoleSessionId();
        HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
        facts.inputDesktopOpened = input != nullptr;
        if (input != nullptr) {
            facts.inputDesktopIsOurs = DesktopName(input) == DesktopName(GetThreadDesktop(GetCurrentThreadId()));
            CloseDesktop(input);
        }
        return DesktopInputRefusal(facts);
    }

    bool ForegroundRefusesInput(const PostJob& readLevels) override {
        return IsElevatedAboveUs(GetForegroundWindow(), readLevels);
    }
};

}  // namespace

InputInjector& SystemInputInjector() {
    static SendInputInjector injector;
    return injector;
}

}  // namespace quorv
