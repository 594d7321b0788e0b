#pragma once
// The image editor ("Quorv_ImageEditorFrame"): a normal, resizable window in which the user annotates an
// image and then copies or saves it. The frame window stays hidden; it owns the editor's state, its theme
// timer and the toolkit window (role 15, with a taskbar button) whose root is the image surface in editor
// mode. The toolkit window has no system-drawn frame: its subclass procedure gives it resize borders, a
// draggable title strip, a minimum size and the work area when maximised. UI thread unless said
// otherwise.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/desktop/clipboard_owner.h"
#include "app/frames/window_impl_win.h"
#include "capture/image/image_buffer.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/surface/native_image_result.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;
class NativeImageSurface;
class ErrorReports;
class ResourceManager;
class TipShower;
class Translator;
class UiPoster;

class CImageEditorFrame : public WindowImpl {
public:
    static constexpr UINT_PTR kThemeTimer = 1;
    static constexpr UINT_PTR kSubclassId = 1;
    static constexpr int kIconResource = 101;
    // Called after the window's last message; the frame may be deleted by it.
    using FinalRelease = std::function<void(CImageEditorFrame*)>;
    // Queues the save dialog for the pixels; false when it was refused.
    using SaveStarter = std::function<bool(PixelImage image, std::wstring name, std::string category,
                                           SaveDialog::Completion completion)>;

    // config: the editor's theme; tips: where results and failures are told; texts: their language and the
    // title's; reports: where a failed decoding or clipboard step is recorded; resources: where a local
    // resource URL's image and the toolbar's icons are read, and the editor's private copy is removed; ui:
    // where the toolbar's results are handed to the UI thread; clipboard: the owner the Copy command writes
    // with (all seven outlive the frame); save: the Save command (empty: a save is refused).
    CImageEditorFrame(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                      ResourceManager& resources, UiPoster& ui, Utils::ClipboardOwner& clipboard, SaveStarter save,
                      FinalRelease release = {});
    ~CImageEditorFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    void OnFinalMessage(HWND window) override;

    // The hidden frame window; null on failure (GetLastError tells why).
    HWND CreateFrameWindow();
    // Shows the image (a PNG data URL or a local resource URL; width x height physical pixels) centred on
    // the work area under the pointer. resourceKey names a dynamic resource the editor removes when it
    // closes (may be empty); name is the default file name for saving (may be empty). The display size
    // passes through unused: the editor chooses its own. False (logged) when the editor cannot be shown.
    bool InitWithImage(const std::string& image, int width, int height, const std::string& resourceKey,
                       int logicalWidth, int logicalHeight, const std::wstring& name);
    // Restyles the surface for the current theme and language (timer and settings changes).
    void RefreshAppearance();
    void SetMaximized(bool maximized);
    void HandleResult(NativeImageResult result);

    static LRESULT CALLBACK FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR reference);

    HWND EditorWindow() const;
    LumoPopup& Popup() { return popup_; }
    const std::shared_ptr<NativeImageSurface>& Surface() const { return surface_; }
    bool Dark() const { return dark_; }
    bool SavePending() const { return savePending_; }
    const std::string& ResourceKey() const { return resourceKey_; }

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_WINDOWEDGE};
    }

private:
    LRESULT OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnThemeTimer();
    void Release();
    void CopyImage(const PixelImage& image);
    void SaveImage(PixelImage image);
    void ShowAgain();

    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    ResourceManager& resources_;
    UiPoster& ui_;
    Utils::ClipboardOwner& clipboard_;
    FinalRelease release_;
    SaveStarter save_;
    std::string image_;
    std::string resourceKey_;
    int width_ = 0;
    int height_ = 0;
    std::wstring name_;
    LumoPopup popup_;
    std::shared_ptr<NativeImageSurface> surface_;
    bool dark_ = false;
    bool savePending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorv
