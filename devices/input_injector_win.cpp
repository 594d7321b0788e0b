#include <windows.h>

#include <vector>

#include "app/util/debug_log.h"
#include "app/util/utils_input.h"
#include "devices/input_injector.h"

namespace quorv {

namespace {

void Send(std::vector<INPUT>& inputs) {
    if (inputs.empty())
        return;
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        LogFormat("[Devices] SendInput inserted {} of {} events, error {}", static_cast<std::uint32_t>(sent),
                  inputs.size(), static_cast<std::uint32_t>(GetLastError()));
}

class SendInputInjector final : public InputInjector {
public:
    void KeyUp(const HeldKey& key) override {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.dwFlags = KEYEVENTF_KEYUP | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
        if (key.scanCode != 0) {
            input.ki.wScan = key.scanCode;
            input.ki.dwFlags |= KEYEVENTF_SCANCODE;
        } else {
            input.ki.wVk = key.virtualKey;
        }
        input.ki.dwExtraInfo = InjectedInputTag;
        std::vector<INPUT> inputs{input};
        Send(inputs);
    }

    void ButtonsUp(std::uint32_t buttons) override {
        struct Release {
            std::uint32_t bit;
            DWORD flags;
            DWORD data;
        };
        static constexpr Release kOrder[] = {{kButtonLeft, MOUSEEVENTF_LEFTUP, 0},
                                             {kButtonRight, MOUSEEVENTF_RIGHTUP, 0},
                                             {kButtonMiddle, MOUSEEVENTF_MIDDLEUP, 0},
                                             {kButtonX1, MOUSEEVENTF_XUP, XBUTTON1},
                                             {kButtonX2, MOUSEEVENTF_XUP, XBUTTON2}};
        std::vector<INPUT> inputs;
        for (const Release& release : kOrder) {
            if ((buttons & release.bit) == 0)
                continue;
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = release.flags;
            input.mi.mouseData = release.data;
            input.mi.dwExtraInfo = InjectedInputTag;
            inputs.push_back(input);
        }
        Send(inputs);
    }
};

}  // namespace

InputInjector& SystemInputInjector() {
    static SendInputInjector injector;
    return injector;
}

}  // namespace quorv
