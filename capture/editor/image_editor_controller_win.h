#pragma once
// The image editor: a normal, resizable window in which the user annotates an image and then copies or
// saves it. A hidden host window of the class "Quorv_ImageEditorFrame" owns the editor's theme timer and
// its lumo window (role ImageEditor, with a taskbar button) whose root is the image surface in editor
// mode; the controller keeps the editor's state. The lumo window has no system-drawn frame: its subclass
// procedure gives it resize borders, a draggable title strip, a minimum size and the work area when
// maximised. The surface's results come back as typed posted calls; every boundary goes through the
// host's one guard, and a failure leaves the editor open. UI thread unless said otherwise.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/desktop/clipboard_owner.h"
#include "capture/image/image_buffer.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/surface/native_image_result.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class NativeImageSurface;
class ErrorReports;
class ResourceManager;
class TipShower;
class Translator;

// What an editor opens: a PNG data URL or a local resource URL (as scripts name images), or pixels already
// in memory (a pin's, a long screenshot's), taken as they are.
using EditorImage = std::variant<std::string, PixelImage>;

class ImageEditorController final : public FeatureController {
public:
    static constexpr UINT_PTR kSubclassId = 1;
    static constexpr int kIconResource = 101;
    // Called when the editor's window is gone (from its teardown; the controller must not be deleted by it).
    using Gone = std::function<void(ImageEditorController*)>;
    // Queues the save dialog for the pixels; false when it was refused.
    using SaveStarter = std::function<bool(PixelImage image, std::wstring name, std::string category,
                                           SaveDialog::Completion completion)>;

    // config: the editor's theme; tips: where results and failures are told; texts: their language and the
    // title's; reports: where a failed decoding or clipboard step is recorded; resources: where a local
    // resource URL's image and the toolbar's icons are read, and the editor's private copy is removed; ui:
    // where the surface's results are posted; clipboard: the owner the Copy command writes with (all seven
    // outlive the controller); save: the Save command (empty: a save is refused).
    ImageEditorController(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                          ResourceManager& resources, UiPoster& ui, ToolkitApplication& toolkit,
                          Utils::ClipboardOwner& clipboard, SaveStarter save, Gone gone = {});
    ~ImageEditorController() override;

    // The hidden host window; null on failure (logged).
    HWND CreateFrameWindow();
    // Shows the image (width x height physical pixels) centred on
    // the work area under the pointer. resourceKey names a dynamic resource the editor removes when it
    // closes (may be empty); name is the default file name for saving (may be empty). The display size
    // passes through unused: the editor chooses its own. False (logged) when the editor cannot be shown.
    bool InitWithImage(EditorImage image, int width, int height, const std::string& resourceKey,
                       int logicalWidth, int logicalHeight, const std::wstring& name);
    // Restyles the surface for the current theme and language (timer and settings changes).
    void RefreshAppearance();
    void SetMaximized(bool maximized);
    // Closes the editor; nothing when it is not open.
    void Close();

    // Posted call: the surface's result (a command of the toolbar or a key). Nothing once the editor is closed.
    void HandleResult(NativeImageResult result);

    bool IsOpen() const { return window_.IsWindow(); }
    // The host window; null while there is none.
    HWND HostWindow() const { return window_.IsWindow() ? window_.Handle() : nullptr; }
    HWND EditorWindow() const { return window_.lumoHandle(); }
    FeatureWindow<ImageEditorController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }
    const std::shared_ptr<NativeImageSurface>& Surface() const { return surface_; }
    bool Dark() const { return dark_; }
    bool SavePending() const { return savePending_; }
    const std::string& ResourceKey() const { return resourceKey_; }

private:
    static LRESULT CALLBACK FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR reference);
    void OnWindowGone() override;
    void Show(EditorImage image, int width, int height);
    LRESULT OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnThemeTimer();
    void Output(NativeImageResult result);
    void CopyImage(const PixelImage& image);
    void SaveImage(PixelImage image);
    void OnSaveFinished(SaveDialog::Result saved);
    void ShowAgain();

    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    ResourceManager& resources_;
    Utils::ClipboardOwner& clipboard_;
    SaveStarter save_;
    Gone gone_;
    FeatureWindow<ImageEditorController> window_;
    std::string resourceKey_;
    std::wstring name_;
    std::shared_ptr<NativeImageSurface> surface_;
    bool dark_ = false;
    bool savePending_ = false;
    // Shared with the save dialog's completion: false once the editor's window is gone or the controller ends.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorv
