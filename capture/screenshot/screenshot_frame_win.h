#pragma once
// The screenshot frame ("Quorv_ScreenshotFrame"): one capture run from the start request to the result.
// It freezes the virtual desktop, shows it full screen in a toolkit window whose root is the image
// surface, takes the overlay's shortcut keys, and carries the surface's result to the UI thread, where
// it becomes a clipboard copy, a saved file or a hand-over to the pins, text recognition, QR decoding,
// crop-lock and long screenshots. The frame window itself stays hidden; between captures the toolkit
// window waits hidden too, without a surface or render thread. UI thread unless said otherwise.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/clipboard_owner.h"
#include "capture/image/clipboard_dib_win.h"
#include "capture/image/image_buffer.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/screenshot/screenshot_frame_map_win.h"
#include "capture/screenshot/window_candidates_win.h"
#include "capture/surface/image_toolbar_model.h"
#include "capture/surface/native_image_result.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class NativeImageSurface;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;
class UiPoster;

// Where the results that other tools carry out go. A frame built without one of them (as the tests build
// it) logs that and shows the capture-failure tip. Each gets the selection in screen pixels, the region's
// pixels as the overlay finished them and the capture's name.
struct ScreenshotHandOffs {
    using Handler =
        std::function<bool(const RECT& selection, HWND window, const PixelImage& image, const std::wstring& name)>;
    Handler pin;
    Handler recognizeText;
    Handler decodeQr;
    Handler cropLock;
    Handler longScreenshot;
};

// What the screenshot frame is handed by its owner.
struct ScreenshotFrameLinks {
    // Creates the frame's window (the hub makes it with its slot's styles); true when it exists afterwards.
    // Empty: a start without a window fails.
    std::function<bool()> createWindow;
    ScreenshotHandOffs handOffs;
    // Where the toolbar's icons are read. Null: the overlay cannot be shown (logged, the capture-failure tip).
    const ResourceManager* resources = nullptr;
    // The Save result's dialog. Null: a save is refused (logged) and the overlay stays.
    SaveDialog* saves = nullptr;
};

class CScreenshotFrame : public ScreenshotFrameMap {
public:
    static constexpr UINT_PTR kCloseTimer = 1;
    static constexpr UINT_PTR kThemeTimer = 2;

    // config: the overlay's theme; tips: where its results and failures are told; texts: their language;
    // reports: where a failed image or clipboard step is recorded; ui: where the toolbar's results and the
    // work of other threads are handed to the UI thread; clipboard: the owner the results' copies write with
    // (all six outlive the frame).
    CScreenshotFrame(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                     UiPoster& ui, Utils::ClipboardOwner& clipboard, ScreenshotFrameLinks links = {});
    ~CScreenshotFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Starts a capture in the mode, with an optional first selection (screen pixels) and the name its
    // result takes. A second start while an overlay is shown is ignored.
    void Start(int mode, const RECT* region, const std::wstring& name);
    // Ends the capture and hides the overlay (its window waits for the next capture); any thread.
    void Close() override;
    // A capture runs or the desktop is being captured; any thread.
    bool IsActive() const { return active_.load() || capturing_.load(); }
    bool IsRequested() const { return active_.load(); }
    bool OverlayVisible() const { return overlayVisible_.load(); }
    bool SelectionExists() const { return selectionExists_.load(); }
    HWND OwnWindow() const { return ownHwnd_.load(); }
    // True when the key was taken by the overlay.
    bool TakeShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift);
    void RefreshAppearance();
    // dib: a copy's clipboard block when it was written on another thread (else it is written here).
    void HandleScreenshotResult(NativeImageResult result, std::optional<Utils::ClipboardDib> dib = std::nullopt);

    LumoPopup& Popup() { return popup_; }
    const std::shared_ptr<NativeImageSurface>& Surface() const { return surface_; }
    // The key flags the keyboard hook keeps; Start and Close clear them.
    void SetKeyFlagsReset(std::function<void()> reset) { resetKeyFlags_ = std::move(reset); }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override;
    bool IsCaptureActive() const override { return active_.load(); }
    void BeginRightClickClose() override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnStartCapture(WPARAM mode) override;
    void HandleShortcutKey(WPARAM key, bool repeat, bool ctrl, bool shift) override;
    void ActivateSurface() override;
    void ClearResultPending() override { resultPending_ = false; }
    void ClearCaptureRequested() override { deferredClose_.Cancel(); }
    void ResetOnDestroy() override;

private:
    bool CaptureDesktop();
    void SendStartMessages();
    void CollectCandidates();
    // Adds the elements of the window that had the focus to the candidates once a background walk has
    // read them; the window candidates stay meanwhile, and alone when UI Automation offers nothing.
    void StartUiaElementScan(HWND window, std::uint64_t generation);
    void OnElementScanDone(HWND window, std::uint64_t generation, std::vector<ScreenRect> rects);
    bool MovePickerCursorByKey(unsigned key, bool fast);
    bool CopyPickerColor();
    void OnResultHop(std::uint64_t generation, NativeImageResult result, std::optional<Utils::ClipboardDib> dib);
    void CloseOnUiThread();
    void ClearKeyFlags();
    // The toolbar for the current theme: the one built for an earlier capture while the theme is the same
    // (its icons are decoded once), else a new one, kept for the next capture. RefreshAppearance (the
    // general settings changed: language, theme) builds it anew.
    ImageToolbarModel CurrentToolbarModel();
    // Adds the step and the milliseconds since the start to the line the shown overlay logs.
    void TraceStep(const char* step);
    void HideOverlay();
    // Hides the overlay's toolkit window for the next capture and lets go of this capture's surface.
    void ParkOverlay();
    void SaveResult(PixelImage image, HWND window);
    void CopyResult(const PixelImage& image, std::optional<Utils::ClipboardDib> dib);
    void HandOff(ScreenshotResultAction action, const RECT& selection, HWND window, const PixelImage& image);
    std::wstring ResultName(HWND window) const;

    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    UiPoster& ui_;
    Utils::ClipboardOwner& clipboard_;
    ScreenshotFrameLinks links_;
    PixelImage desktopImage_;
    std::vector<HoverCandidate> candidates_;
    // The top-level windows as they lay when the overlay opened (z-order, top first).
    std::vector<WindowRectEntry> windowRects_;
    ScreenPoint origin_;
    bool resultPending_ = false;
    std::atomic<bool> overlayVisible_{false};
    bool darkTheme_ = false;
    std::optional<ImageToolbarModel> toolbarModel_;
    LumoPopup popup_;
    std::shared_ptr<NativeImageSurface> surface_;
    std::atomic<bool> capturing_{false};
    std::atomic<bool> active_{false};
    std::atomic<bool> selectionExists_{false};
    std::atomic<HWND> ownHwnd_{nullptr};
    HWND foregroundRoot_ = nullptr;
    bool colorFormatDecimal_ = false;
    DeferredClose deferredClose_;
    RECT initialRegion_{};
    bool hasInitialRegion_ = false;
    std::wstring captureName_;
    int mode_ = 0;
    std::int64_t startedAtMs_ = 0;
    std::string trace_;  // the start's steps so far
    // When the surface handed over the result being carried out, and its steps until the UI thread had it.
    std::int64_t resultAtMs_ = 0;
    std::string resultTrace_;
    std::function<void()> resetKeyFlags_;
};

// The hub's screenshot slot.
class ScreenshotFeatureWindow : public FrameSlot<CScreenshotFrame> {
public:
    ScreenshotFeatureWindow(const ConfigManager& config, TipShower& tips, const Translator& texts,
                            ErrorReports& reports, UiPoster& ui, Utils::ClipboardOwner& clipboard,
                            ScreenshotFrameLinks links)
        : FrameSlot<CScreenshotFrame>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                      config, tips, texts, reports, ui, clipboard, std::move(links)) {}
    bool IsShowing() const override { return frame.OverlayVisible(); }
};

}  // namespace quorv
