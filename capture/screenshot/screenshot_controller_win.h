#pragma once
// The screenshot overlay's controller: one capture run from the start request to the result. It freezes
// the virtual desktop, shows it full screen in a lumo window whose root is the image surface, takes the
// overlay's shortcut keys, and carries the surface's result to the UI thread, where it becomes a clipboard
// copy, a saved file or a hand-over to the pins, text recognition, QR decoding, crop-lock and long
// screenshots. Its host window ("Quorv_ScreenshotFrame") stays hidden; between captures the lumo window
// waits hidden too, without a surface or render thread. The surface's results, the element scan and a close
// from another thread reach it as typed posted calls. UI thread unless said otherwise.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/context/capture_mode.h"
#include "app/desktop/clipboard_owner.h"
#include "app/runtime/workers.h"
#include "capture/image/clipboard_dib_win.h"
#include "capture/image/image_buffer.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/screenshot/window_candidates_win.h"
#include "capture/surface/image_toolbar_model.h"
#include "capture/surface/native_image_result.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class ErrorReports;
class NativeImageSurface;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;
class UiPoster;

// Where the results that other tools carry out go. A controller built without one of them (as the tests
// build it) logs that and shows the capture-failure tip. Each gets the selection in screen pixels, the
// region's pixels as the overlay finished them and the capture's name.
struct ScreenshotHandOffs {
    using Handler =
        std::function<bool(const RECT& selection, HWND window, const PixelImage& image, const std::wstring& name)>;
    Handler pin;
    Handler recognizeText;
    Handler decodeQr;
    Handler cropLock;
    Handler longScreenshot;
};

// What the screenshot controller is handed by its owner.
struct ScreenshotLinks {
    // Creates the host window (through the overlay's owner); true when it exists afterwards. Empty: a start
    // without a window fails.
    std::function<bool()> createWindow;
    ScreenshotHandOffs handOffs;
    // Where the toolbar's icons are read. Null: the overlay cannot be shown (logged, the capture-failure tip).
    const ResourceManager* resources = nullptr;
    // The Save result's dialog. Null: a save is refused (logged) and the overlay stays.
    SaveDialog* saves = nullptr;
    // The background pool: the scan of the foreground window's elements, and the clipboard block and the copy's
    // region memory made ahead. Empty: none of them is done (the scan's refusal is logged).
    PostJob postToBackgroundPool{};
};

// A surface's result on its way to the UI thread, with the times of the hop for the copy's log line.
struct ScreenshotResultHop {
    NativeImageResult result;
    // A copy's clipboard block, written on the render thread (else it is written on the UI thread).
    std::optional<Utils::ClipboardDib> dib;
    std::int64_t resultAtMs = 0;  // the surface handed the result over
    std::int64_t dibAtMs = 0;     // the block was written
};

class ScreenshotController : public FeatureController {
public:
    static constexpr unsigned kThemeCheckMs = 500;

    // config: the overlay's theme; tips: where its results and failures are told; texts: their language;
    // reports: where a failed image or clipboard step is recorded; ui: where the controller's calls are
    // posted; clipboard: the owner the results' copies write with (all six outlive the controller).
    ScreenshotController(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                         UiPoster& ui, ToolkitApplication& toolkit, Utils::ClipboardOwner& clipboard,
                         ScreenshotLinks links = {});
    ~ScreenshotController() override;

    // The host window, made when missing; null when it cannot be had (logged).
    HWND EnsureWindow();
    // Starts a capture in the mode, with an optional first selection (screen pixels) and the name its
    // result takes. A second start while an overlay is shown is ignored. Also a posted call.
    void Start(CaptureMode mode, std::optional<RECT> region, std::wstring name);
    // Ends the capture and hides the overlay (its window waits for the next capture); any thread.
    void Close();
    // A capture runs or the desktop is being captured; any thread.
    bool IsActive() const { return active_.load() || capturing_.load(); }
    bool IsRequested() const { return active_.load(); }
    bool OverlayVisible() const { return overlayVisible_.load(); }
    bool SelectionExists() const { return selectionExists_.load(); }
    // The host window, where the keyboard hook posts the overlay's shortcut keys; any thread.
    HWND OwnWindow() const { return ownHwnd_.load(); }
    bool IsOpen() const { return window_.IsWindow(); }
    // True when the key was taken by the overlay.
    bool TakeShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift);
    void RefreshAppearance();
    // dib: a copy's clipboard block when it was written on another thread (else it is written here).
    void HandleScreenshotResult(NativeImageResult result, std::optional<Utils::ClipboardDib> dib = std::nullopt);
    // Counts the captures: a result carried from an earlier one is dropped.
    std::uint64_t CaptureGeneration() const { return captureGeneration_.load(); }

    // Posted calls: the surface's result of the capture of that generation; the elements a background walk
    // read in the window; the memory a pool thread made ready for a copy's region; a close asked on another
    // thread.
    void OnResultHop(std::uint64_t generation, std::shared_ptr<ScreenshotResultHop> hop);
    void OnElementScanDone(HWND window, std::uint64_t generation, std::vector<ScreenRect> rects);
    void OnCopyRegionStorage(std::uint64_t generation, std::shared_ptr<std::vector<std::uint32_t>> storage);
    void CloseOnUiThread();

    LumoPopup& Popup() { return window_.popup(); }
    const std::shared_ptr<NativeImageSurface>& Surface() const { return surface_; }
    FeatureWindow<ScreenshotController>& Window() { return window_; }
    // The key flags the keyboard hook keeps; Start and Close clear them.
    void SetKeyFlagsReset(std::function<void()> reset) { resetKeyFlags_ = std::move(reset); }

private:
    void OnWindowGone() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnStartCapture(CaptureMode mode);
    void BeginRightClickClose();
    void OnCloseTimer();
    void OnThemeTimer();
    bool OnKeyDown(WPARAM key, LPARAM flags);
    void ActivateSurface();
    bool CaptureDesktop();
    void ShowOverlay();
    void CollectCandidates();
    // Adds the elements of the window that had the focus to the candidates once a background walk has
    // read them; the window candidates stay meanwhile, and alone when UI Automation offers nothing.
    void StartUiaElementScan(HWND window, std::uint64_t generation);
    // Once per capture: memory for a copy of up to the whole image, made and written on a pool thread
    // while a region is chosen, handed to the surface (a copy's region is written there instead of into
    // fresh pages).
    void PrepareCopyRegion(std::uint64_t generation);
    bool MovePickerCursorByKey(unsigned key, bool fast);
    bool CopyPickerColor();
    void ClearKeyFlags();
    // The toolbar for the current theme: the one built for an earlier capture while the theme is the same
    // (its icons are decoded once), else a new one, kept for the next capture. RefreshAppearance (the
    // general settings changed: language, theme) builds it anew.
    ImageToolbarModel CurrentToolbarModel();
    // Adds the step and the milliseconds since the start to the line the shown overlay logs.
    void TraceStep(const char* step);
    void HideOverlay();
    // Lets go of the captured desktop (the words the surface's document shares with it too).
    void ForgetDesktop();
    // Hides the overlay's lumo window for the next capture and lets go of this capture's surface.
    void ParkOverlay();
    // Hands the task to the surface on the render thread: nothing without a lumo window or a surface.
    void PostToSurface(const char* what, std::function<void(NativeImageSurface&)> task);
    void SaveResult(PixelImage image, HWND window);
    void CopyResult(const PixelImage& image, std::optional<Utils::ClipboardDib> dib);
    void HandOff(ScreenshotResultAction action, const RECT& selection, HWND window, const PixelImage& image);
    std::wstring ResultName(HWND window) const;

    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    Utils::ClipboardOwner& clipboard_;
    ScreenshotLinks links_;
    FeatureWindow<ScreenshotController> window_;
    // The captured desktop until the overlay's surface takes it; from then on its size and its words, as the
    // surface's document shares them (never changed in place).
    PixelImage desktopImage_;
    std::int32_t desktopWidth_ = 0;
    std::int32_t desktopHeight_ = 0;
    std::shared_ptr<const std::vector<std::uint32_t>> desktopPixels_;
    std::vector<HoverCandidate> candidates_;
    // The top-level windows as they lay when the overlay opened (z-order, top first).
    std::vector<WindowRectEntry> windowRects_;
    ScreenPoint origin_;
    bool resultPending_ = false;
    std::atomic<bool> overlayVisible_{false};
    bool darkTheme_ = false;
    std::optional<ImageToolbarModel> toolbarModel_;
    std::shared_ptr<NativeImageSurface> surface_;
    std::atomic<bool> capturing_{false};
    std::atomic<bool> active_{false};
    std::atomic<bool> selectionExists_{false};
    std::atomic<HWND> ownHwnd_{nullptr};
    std::atomic<std::uint64_t> captureGeneration_{0};
    HWND foregroundRoot_ = nullptr;
    bool colorFormatDecimal_ = false;
    DeferredClose deferredClose_;
    std::optional<RECT> initialRegion_;
    bool copyRegionPrepared_ = false;  // this capture's PrepareCopyRegion ran
    std::wstring captureName_;
    CaptureMode mode_ = CaptureMode::Free;
    std::int64_t startedAtMs_ = 0;
    std::string trace_;  // the start's steps so far
    // When the surface handed over the result being carried out, and its steps until the UI thread had it.
    std::int64_t resultAtMs_ = 0;
    std::string resultTrace_;
    std::function<void()> resetKeyFlags_;
};

}  // namespace quorv
