#pragma once
// The open pins: the hub's pin slot creates one frame per pin, keeps it while its window lives (a frame
// leaves the list, and is deleted, after its window's last message), asks every pin to refresh after a
// settings change and closes them all at shutdown. UI thread.

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "capture/pin/pin_frame_win.h"

namespace quorv {

struct AppServices;
class CInteractionFrame;
class ConfigManager;

class PinWindows {
public:
    PinWindows();
    ~PinWindows();

    // Creates the frame's window and shows the pin whose Edit command goes to openEditor; false (logged)
    // when either fails.
    bool Open(const ConfigManager& config, int x, int y, int width, int height, const std::string& image,
              const std::wstring& name, CPinFrame::EditorOpener openEditor = {});
    // Takes a frame out of the list (null when it is not listed).
    std::unique_ptr<CPinFrame> Release(CPinFrame* frame);
    // The size check of every pin (after a settings change).
    void RefreshAll();
    // Destroys every pin window, last first.
    void DestroyAll();
    std::size_t Count() const { return frames_.size(); }
    CPinFrame* At(std::size_t index) const { return frames_[index].get(); }

private:
    std::vector<std::unique_ptr<CPinFrame>> frames_;
};

// The program's pins.
PinWindows& Pins();

// Start-up, UI thread, before the hub window is created: the hub's pin slot and the main window's pin menu.
void WirePinnedImages(CInteractionFrame& hub, AppServices& services, const ConfigManager& config);
void RefreshPinnedImages();
void DestroyPinnedImages();

}  // namespace quorv
