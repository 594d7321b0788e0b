#pragma once
// The open image editors: the hub's editor slot creates one controller per editor, keeps it while its
// window lives (a controller leaves the list, and is deleted, by a posted call once its window is gone),
// restyles every editor after a settings change and closes them all at shutdown. Start-up owns the
// program's list. UI thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/steady_clock.h"
#include "capture/editor/image_editor_controller_win.h"
#include "overlays/host/feature_calls.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;
class ToolkitApplication;
class UiPoster;
struct RuntimeApiServices;
namespace Utils {
class ClipboardOwner;
}

class ImageEditors {
public:
    // What the list works with; all of it outlives the list.
    struct Deps {
        // The editors' images and icons.
        ResourceManager& resources;
        // Where an editor's Save goes.
        SaveDialog& saves;
        // The editors' theme.
        const ConfigManager& config;
        // The editors' texts.
        const Translator& texts;
        // Where failures are recorded.
        ErrorReports& reports;
        // Where the editors' tips are shown.
        TipShower& tips;
        // Where the editors hand their results to the UI thread.
        UiPoster& ui;
        // The maker of the editors' lumo windows.
        ToolkitApplication& toolkit;
        // The owner of the editors' copies.
        Utils::ClipboardOwner& clipboard;
        // Stamps the names of the editors' private copies.
        const base::SteadyClock& clock = base::SystemSteadyClock();
    };
    explicit ImageEditors(const Deps& deps);
    ~ImageEditors();
    ImageEditors(const ImageEditors&) = delete;
    ImageEditors& operator=(const ImageEditors&) = delete;

    // Opens an editor on the image (pixels, a PNG data URL or a local resource URL, of which the editor
    // takes a private copy) in the store's theme; false (logged) when it cannot be shown.
    bool Open(EditorImage image, int width, int height, int displayWidth, int displayHeight, const std::wstring& name);
    void RefreshAll();
    // Destroys every editor window, last first.
    void DestroyAll();
    std::size_t Count() const { return editors_.size(); }
    ImageEditorController* At(std::size_t index) const { return editors_[index].get(); }

    // Posted call: that editor's window is gone.
    void OnGone(ImageEditorController* editor);

private:
    ResourceManager& resources_;
    SaveDialog& saves_;
    const ConfigManager& config_;
    const Translator& texts_;
    ErrorReports& reports_;
    TipShower& tips_;
    UiPoster& ui_;
    ToolkitApplication& toolkit_;
    Utils::ClipboardOwner& clipboard_;
    const base::SteadyClock& clock_;
    FeatureCallGate gate_;
    FeatureCalls<ImageEditors> calls_;
    std::vector<std::unique_ptr<ImageEditorController>> editors_;
};

// Start-up, UI thread: the scripts' image editors open in the list (which outlives the services).
void WireImageEditors(ImageEditors& editors, RuntimeApiServices& services);

}  // namespace quorv
