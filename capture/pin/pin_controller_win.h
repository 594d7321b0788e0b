#pragma once
// A pinned image: an image shown topmost at its full pixel size over the screen area it came from until the
// user closes it. Its lumo window (role Pin) draws the image and takes the input; a hidden host window of the
// class "Quorv_PinFrame" owns it and the opacity label's timer (the pin runs no timer otherwise: the program's
// raiser keeps it in front, and the theme's broadcast redraws it), and the controller keeps the pin's state and runs
// its commands. The pin can be dragged, nudged with the arrow keys, faded with the wheel, copied, saved and opened in
// the image editor, directly or from the pin menu, and it shrinks into a thumbnail and back with an animated switch
// anchored at a screen point. UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/desktop/clipboard_owner.h"
#include "app/util/clock.h"
#include "capture/image/image_buffer.h"
#include "capture/pin/pin_commands.h"
#include "capture/pin/pin_geometry.h"
#include "capture/pin/pin_transition.h"
#include "overlays/host/feature_window_win.h"

namespace lumo {
class Image;
}

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class ErrorReports;
class PinSurface;
struct PinReplies;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;

// The name of the dynamic resource a local resource URL names; empty for any other text.
std::string StripLocalResourcePrefix(const std::string& source);

// What a pin shows: a PNG data URL or a local resource URL (as scripts name images), decoded once, or
// pixels already in memory (a screenshot region). Either way the pin draws, copies and edits its pixels
// as they are; they are encoded only when a pin of pixels is saved.
using PinImage = std::variant<std::string, PixelImage>;

class PinController final : public FeatureController {
public:
    // Called when the pin's window is gone (from its teardown; the controller must not be deleted by it).
    using Gone = std::function<void(PinController*)>;
    // Opens the image editor on the pixels; true when it opened.
    using EditorOpener = std::function<bool(PixelImage image, int width, int height, int displayWidth,
                                            int displayHeight, const std::wstring& name)>;

    // Opens the pin menu at a screen point for this pin's host window and lumo window.
    using MenuOpener = std::function<void(POINT point, HWND pinFrame, HWND pinPopup)>;

    // config: the pin's theme; texts: its tips' language; reports: where a failed decoding or clipboard
    // step is recorded; resources: where a local resource URL's image is read (and removed when the pin
    // lets it go); clipboard: the owner the Copy command writes with; saves: the Save command's dialog;
    // tips: where results and failures are told; ui: where the pin's calls are posted (all eight outlive
    // the controller). The opacity label,
    // double clicks and the thumbnail switch are timed on the clock's steady milliseconds.
    // openEditor: where the Edit command goes (empty: it fails with the capture-failure tip); openMenu:
    // where the Menu command goes (empty: it is logged and nothing opens).
    PinController(const ConfigManager& config, const Translator& texts, ErrorReports& reports,
                  ResourceManager& resources, Utils::ClipboardOwner& clipboard, SaveDialog& saves, TipShower& tips,
                  UiPoster& ui, ToolkitApplication& toolkit, Gone gone = {}, const Clock& clock = *SystemClock(),
                  EditorOpener openEditor = {}, MenuOpener openMenu = {});
    ~PinController() override;

    // The hidden host window; null on failure.
    HWND CreateFrameWindow();
    // Closes the pin; nothing when it is not open.
    void Close();
    bool IsOpen() const { return window_.IsWindow(); }
    // The host window; null while there is none.
    HWND HostWindow() const { return window_.IsWindow() ? window_.Handle() : nullptr; }
    // Shows the image with its top-left pixel at (x, y) relative to the virtual screen's origin; name is the
    // default file name for saving. False when it cannot be shown (logged; the toolkit window is gone and
    // the resource a local resource URL named is removed).
    bool ShowPhysical(int x, int y, int width, int height, PinImage image, const std::wstring& name);

    HWND PopupWindow() const { return window_.lumoHandle(); }
    LumoPopup& Popup() { return window_.popup(); }
    FeatureWindow<PinController>& Window() { return window_; }
    float Opacity() const { return opacity_; }
    bool OpacityLabelShown() const { return opacityLabelUntil_ != 0; }
    // Whether the pin is drawn in the dark theme.
    bool Dark() const { return dark_; }
    const std::string& Source() const { return source_; }
    // The PNG file a pin of a URL was opened with (what its Save writes); empty for a pin of pixels.
    const std::vector<std::uint8_t>& Png() const { return png_; }
    // The pixels the pin shows; empty while it shows none.
    const PixelImage& Pixels() const;
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    bool IsThumbnail() const { return thumbnail_; }
    bool IsTransitioning() const { return transitioning_; }
    std::uint64_t TransitionGeneration() const { return transitionGeneration_; }
    const PinTransitionFrame& TransitionTarget() const { return target_; }
    // Starts the switch between full size and the thumbnail, anchored at the screen point (a running
    // switch continues from where it is). Throws when the window cannot be prepared for it.
    void ToggleThumbnail(const POINT& anchor);
    // Asks the pin to check its size and redraw (after a settings change); from any thread.
    void Refresh();

    // Posted calls.
    // A command (a PinCommandParam) from the lumo window `from`: commands of any other window are dropped.
    void OnCommand(std::uintptr_t command, HWND from);
    void OnSizeCheck();
    // The switch of that generation, drawn in the lumo window `from`, ended.
    void OnTransitionDone(std::uint64_t generation, HWND from);
    // The system's theme may have changed: the pin is redrawn when its palette did.
    void OnThemeChange();

private:
    void OnWindowGone() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    std::uint64_t NowMs() const;
    void DecodeImage(const std::string& source);
    // The pixels become the pin's image (drawn where they lie); false for an invalid image.
    bool TakePixels(PixelImage pixels);
    void BuildContent(bool immediate);
    std::shared_ptr<PinSurface> MakeSurface();
    PinReplies Replies();
    void MoveByKey(PinCommand command, bool shift);
    void RunCommand(PinCommand command, bool shift, POINT cursor, bool doubleClick = false);
    // A primary press; doubleClick: the system reported it as the second of a double click.
    void OnPress(POINT cursor, bool doubleClick);
    void OnLabelTimer();
    void Release();
    void SaveImage();
    float Scale() const;
    // Brings `current` up to date; finish ends a running switch at its target.
    void UpdateTransition(bool finish);
    void ApplyTransitionFrame(const PinTransitionFrame& frame);
    // Runs a UI-thread step; a failure is logged and closes the pin.
    template <typename Step>
    void CloseOnFailure(std::string_view what, Step&& step);

    const ConfigManager& config_;
    const Translator& texts_;
    ErrorReports& reports_;
    ResourceManager& resources_;
    Utils::ClipboardOwner& clipboard_;
    SaveDialog& saves_;
    TipShower& tips_;
    Gone gone_;
    FeatureWindow<PinController> window_;
    std::shared_ptr<lumo::Image> image_;
    std::vector<std::uint8_t> png_;
    std::shared_ptr<const PixelImage> pixels_;
    std::string source_;
    std::wstring name_;
    int width_ = 0;
    int height_ = 0;
    bool thumbnail_ = false;
    bool dark_ = false;
    float opacity_ = 1.0f;
    const Clock* clock_;
    EditorOpener openEditor_;
    MenuOpener openMenu_;
    std::uint64_t opacityLabelUntil_ = 0;
    PinClick lastClick_;
    POINT menuPoint_{};
    bool transitioning_ = false;
    std::uint64_t transitionStart_ = 0;
    std::uint64_t transitionGeneration_ = 0;
    PinTransitionFrame from_;
    PinTransitionFrame target_;
    PinTransitionFrame current_;
    int thumbnailWidth_ = 0;
    int thumbnailHeight_ = 0;
    int thumbnailOffsetX_ = 0;
    int thumbnailOffsetY_ = 0;
};

}  // namespace quorv
