#include "capture/pin/pin_windows_win.h"

#include <algorithm>

#include "actions/runtime/runtime_api_services.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "capture/editor/image_editors_win.h"
#include "capture/pin/pin_commands.h"

namespace quorv {

PinWindows::PinWindows(const Deps& deps)
    : resources_(deps.resources),
      saves_(deps.saves),
      config_(deps.config),
      texts_(deps.texts),
      reports_(deps.reports),
      clipboard_(deps.clipboard),
      tips_(deps.tips),
      ui_(deps.ui),
      toolkit_(deps.toolkit),
      gate_(FeatureGuard("Pin"), deps.ui),
      calls_(*this, gate_),
      menu_(deps.texts, deps.ui, deps.toolkit,
            [this](HWND pinFrame, int command, HWND pinPopup) { SendToPin(pinFrame, command, pinPopup); }) {}

PinWindows::~PinWindows() = default;

bool PinWindows::Open(int x, int y, int width, int height, PinImage image, const std::wstring& name) {
    auto pin = std::make_unique<PinController>(
        config_, texts_, reports_, resources_, clipboard_, saves_, tips_, ui_, toolkit_,
        [this](PinController* gone) { calls_.post(&PinWindows::OnGone, gone); }, *SystemClock(), openEditor_,
        [this](POINT point, HWND pinFrame, HWND pinPopup) { ShowMenu(point, pinFrame, pinPopup); });
    if (pin->CreateFrameWindow() == nullptr) {
        LogFormat("[Pin] the pin window could not be created: {}", GetLastError());
        // The pin owns the image's resource from here on.
        const std::string* url = std::get_if<std::string>(&image);
        if (const std::string key = url != nullptr ? StripLocalResourcePrefix(*url) : std::string(); !key.empty()) {
            resources_.RemoveDynamic(key);
        }
        return false;
    }
    if (!pin->ShowPhysical(x, y, width, height, std::move(image), name)) {
        return false;  // not listed: the pin is closed and deleted here
    }
    pins_.push_back(std::move(pin));
    return true;
}

void PinWindows::OnGone(PinController* pin) {
    // A pin of the same address opened since is open: only a closed one is taken off.
    std::erase_if(pins_, [pin](const std::unique_ptr<PinController>& listed) {
        return listed.get() == pin && !listed->IsOpen();
    });
}

std::size_t PinWindows::Count() const {
    return static_cast<std::size_t>(
        std::count_if(pins_.begin(), pins_.end(), [](const auto& pin) { return pin->IsOpen(); }));
}

PinController* PinWindows::At(std::size_t index) const {
    for (const auto& pin : pins_) {
        if (pin->IsOpen() && index-- == 0) {
            return pin.get();
        }
    }
    return nullptr;
}

void PinWindows::SendToPin(HWND pinFrame, int command, HWND pinPopup) {
    for (const auto& pin : pins_) {
        if (pin->IsOpen() && pin->HostWindow() == pinFrame) {
            pin->Window().post(&PinController::OnCommand, PinCommandParam(static_cast<PinCommand>(command)), pinPopup);
            return;
        }
    }
}

void PinWindows::RefreshAll() {
    for (const auto& pin : pins_) {
        pin->Refresh();
    }
}

void PinWindows::DestroyAll() {
    while (!pins_.empty()) {
        pins_.pop_back();  // the controller closes its pin
    }
    gate_.dropPending();
}

void PinWindows::ShowMenu(POINT point, HWND pinFrame, HWND pinPopup) {
    menu_.ShowAt(config_, point, pinFrame, pinPopup);
}

void PinWindows::ShowMenuAt(int x, int y, WindowRef pinWindow, WindowRef pinSurface) {
    ShowMenu(POINT{x, y}, static_cast<HWND>(pinWindow.Get()), static_cast<HWND>(pinSurface.Get()));
}

void PinWindows::DestroyMenu() {
    menu_.Close();
}

void WirePinnedImages(PinWindows& pins, ImageEditors& editors, RuntimeApiServices& services) {
    pins.SetEditorOpener([&editors](PixelImage edited, int editedWidth, int editedHeight, int displayWidth,
                                    int displayHeight, const std::wstring& editedName) {
        return editors.Open(std::move(edited), editedWidth, editedHeight, displayWidth, displayHeight, editedName);
    });
    services.openPin = [&pins](int x, int y, int width, int height, const std::string& image,
                               const std::wstring& name) { return pins.Open(x, y, width, height, image, name); };
}

void DestroyPinnedImages(PinWindows& pins) {
    pins.DestroyMenu();
    pins.DestroyAll();
}

}  // namespace quorv
