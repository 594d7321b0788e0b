#pragma once
// The open image editors: the hub's editor slot creates one frame per editor, keeps it while its window
// lives (a frame leaves the list, and is deleted, after its window's last message), restyles every
// editor after a settings change and closes them all at shutdown. Start-up owns the program's list. UI
// thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/steady_clock.h"

namespace quorv {

class CImageEditorFrame;
class ConfigManager;
class ErrorReports;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;
class UiPoster;
struct RuntimeApiServices;
namespace Utils {
class ClipboardOwner;
}

class ImageEditors {
public:
    // The editors read their images and icons from the resources, save through the dialog, take their
    // theme from the store, their texts from the languages, record failures in the reports, show their
    // tips in the tips window, hand their results to the UI thread through `ui` and copy with the clipboard
    // owner (all eight outlive the list); the clock stamps the names of the editors' private copies.
    ImageEditors(ResourceManager& resources, SaveDialog& saves, const ConfigManager& config, const Translator& texts,
                 ErrorReports& reports, TipShower& tips, UiPoster& ui, Utils::ClipboardOwner& clipboard,
                 const base::SteadyClock& clock = base::SystemSteadyClock());
    ~ImageEditors();

    // Opens an editor on the image (a PNG data URL or a local resource URL, of which the editor takes a
    // private copy) in the store's theme; false (logged) when it cannot be shown.
    bool Open(const std::string& image, int width, int height, int displayWidth, int displayHeight,
              const std::wstring& name);
    // Takes a frame out of the list (null when it is not listed).
    std::unique_ptr<CImageEditorFrame> Release(CImageEditorFrame* frame);
    void RefreshAll();
    // Destroys every editor window, last first.
    void DestroyAll();
    std::size_t Count() const { return frames_.size(); }
    CImageEditorFrame* At(std::size_t index) const { return frames_[index].get(); }

private:
    ResourceManager& resources_;
    SaveDialog& saves_;
    const ConfigManager& config_;
    const Translator& texts_;
    ErrorReports& reports_;
    TipShower& tips_;
    UiPoster& ui_;
    Utils::ClipboardOwner& clipboard_;
    const base::SteadyClock& clock_;
    std::vector<std::unique_ptr<CImageEditorFrame>> frames_;
};

// Start-up, UI thread: the scripts' image editors open in the list (which outlives the services).
void WireImageEditors(ImageEditors& editors, RuntimeApiServices& services);

}  // namespace quorv
