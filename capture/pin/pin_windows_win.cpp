#include "capture/pin/pin_windows_win.h"

#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "capture/pin/pin_commands.h"
#include "capture/pin/pin_frame_win.h"
#include "overlays/hub/interaction_frame_win.h"

namespace quorv {

PinWindows::PinWindows(ResourceManager& resources, SaveDialog& saves, const ConfigManager& config,
                       const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                       TipShower& tips, FloatingWindowRaiser& floatingWindows, UiPoster& ui)
    : resources_(resources),
      saves_(saves),
      config_(config),
      texts_(texts),
      reports_(reports),
      clipboard_(clipboard),
      tips_(tips),
      floatingWindows_(floatingWindows),
      menu_(texts, ui) {}

PinWindows::~PinWindows() = default;

bool PinWindows::Open(int x, int y, int width, int height, PinImage image, const std::wstring& name) {
    auto frame = std::make_unique<CPinFrame>(
        config_, texts_, reports_, resources_, clipboard_, saves_, tips_, floatingWindows_,
        [this](CPinFrame* done) { Release(done); }, *SystemClock(), openEditor_,
        [this](POINT point, HWND pinFrame, HWND pinPopup) { ShowMenu(point, pinFrame, pinPopup); });
    if (frame->CreateFrameWindow() == nullptr) {
        LogFormat("[Pin] the pin window could not be created: {}", GetLastError());
        // The pin owns the image's resource from here on.
        const std::string* url = std::get_if<std::string>(&image);
        if (const std::string key = url != nullptr ? StripLocalResourcePrefix(*url) : std::string(); !key.empty()) {
            resources_.RemoveDynamic(key);
        }
        return false;
    }
    if (!frame->ShowPhysical(x, y, width, height, std::move(image), name)) {
        frame->DestroyWindow();  // not listed: the frame is deleted here
        return false;
    }
    frames_.push_back(std::move(frame));
    return true;
}

std::unique_ptr<CPinFrame> PinWindows::Release(CPinFrame* frame) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (it->get() == frame) {
            std::unique_ptr<CPinFrame> owned = std::move(*it);
            frames_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void PinWindows::RefreshAll() {
    for (const auto& frame : frames_) {
        if (frame->IsWindow()) {
            frame->PostMessage(kMsgPinSizeCheck, 0, 0);
        }
    }
}

void PinWindows::DestroyAll() {
    while (!frames_.empty()) {
        CPinFrame* last = frames_.back().get();
        if (last->IsWindow()) {
            last->DestroyWindow();  // the frame leaves the list from its final message
        }
        if (!frames_.empty() && frames_.back().get() == last) {
            frames_.pop_back();
        }
    }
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

void WirePinnedImages(CInteractionFrame& hub, PinWindows& pins) {
    pins.SetEditorOpener([&hub](const std::string& edited, int editedWidth, int editedHeight, int displayWidth,
                                int displayHeight, const std::wstring& editedName) {
        return hub.OpenImageEditor(edited, editedWidth, editedHeight, displayWidth, displayHeight, editedName);
    });
    hub.SetPinOpener([&pins](int x, int y, int width, int height, const std::string& image, const std::wstring& name) {
        return pins.Open(x, y, width, height, image, name);
    });
}

void DestroyPinnedImages(PinWindows& pins) {
    pins.DestroyMenu();
    pins.DestroyAll();
}

}  // namespace quorv
