#include "app/desktop/window_activation_win.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/desktop/window_activation.h"
#include "app/util/debug_log.h"
#include "app/util/utils_input_win.h"

namespace quorv::Utils {
namespace {

HWND RootOf(HWND window) {
    if (window == nullptr)
        return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr ? root : window;
}

bool ForegroundLockForced() {
    static const bool forced = [] {
        const char* value = std::getenv(kForegroundLockVariable);
        return value != nullptr && std::string_view(value) == "1";
    }();
    return forced;
}

class LiveWindowActivation final : public WindowActivationSystem {
public:
    void* ForegroundRoot() override { return RootOf(GetForegroundWindow()); }
    void SetForeground(void* window) override {
        if (ForegroundLockForced()) {
            Log("[Activation] the foreground lock is forced: the request is refused");
            return;
        }
        SetForegroundWindow(static_cast<HWND>(window));
    }
    void SendNeutralKey() override { SendKeyChord({kNeutralActivationKey}); }
};

}  // namespace

bool ActivateWindowForInput(HWND target) {
    if (target == nullptr || !IsWindow(target))
        return false;
    LiveWindowActivation system;
    return ActivateTargetWindow(RootOf(target), system);
}

void ReportTargetNotActivated(HWND target, const char* flow, const Translator& texts, const TipShower& showTip) {
    LogFormat(
        "[{}] window {:#x} could not be brought to the front (the foreground is {:#x}): its action did not "
        "run and no keys were sent",
        flow, reinterpret_cast<std::uintptr_t>(target), reinterpret_cast<std::uintptr_t>(GetForegroundWindow()));
    if (showTip)
        showTip(texts.Translate(kTargetNotActivatedTipKey, kTargetNotActivatedTip), 3000, "bottom_right");
}

}  // namespace quorv::Utils
