#pragma once
// The display side of screen brightness: the monitor's own brightness control through WMI, and the
// gamma ramp used when a display has none.

#include <wbemidl.h>
#include <windows.h>
#include <wrl/client.h>

#include "app/desktop/utils_brightness.h"

namespace quorv::Utils {

// A WMI connection to the monitor-brightness classes; releases its objects in reverse order.
class WmiBrightness {
public:
    WmiBrightness() = default;
    WmiBrightness(const WmiBrightness&) = delete;
    WmiBrightness& operator=(const WmiBrightness&) = delete;

    bool Connect();
    // Current brightness in percent, or -1.
    int ReadPercent();
    bool WritePercent(int percent);

private:
    Microsoft::WRL::ComPtr<IWbemLocator> locator_;
    Microsoft::WRL::ComPtr<IWbemServices> services_;
    Microsoft::WRL::ComPtr<IWbemClassObject> methodClass_;
    Microsoft::WRL::ComPtr<IWbemClassObject> monitor_;
    Microsoft::WRL::ComPtr<IWbemClassObject> inParameters_;
};

// Sets the gamma ramp of level 0 (half brightness) to 255 (neutral) on the DC; nothing for a null DC.
void SetGammaLevel(int level, HDC dc);

// Puts back the neutral gamma ramp when the program changed it, for the crash-time exit path: touches
// only atomic state and a ramp prepared in advance, allocates nothing and never throws.
void RestoreScreenGammaAtCrash() noexcept;

}  // namespace quorv::Utils
