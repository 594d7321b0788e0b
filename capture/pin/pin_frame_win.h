#pragma once
// A pinned image ("Quorv_PinFrame"): an image shown topmost at its full pixel size over the screen area it
// came from until the user closes it. The frame window stays hidden; it owns the pin's state, its
// commands and timer, and the toolkit window that draws the image and takes the input. The pin can be
// dragged, nudged with the arrow keys, faded with the wheel, copied, saved and opened in the image
// editor, directly or from the pin menu, and it shrinks into a thumbnail and back with an animated switch
// anchored at a screen point. UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/desktop/clipboard_owner.h"
#include "app/frames/window_impl_win.h"
#include "app/util/clock.h"
#include "capture/image/image_buffer.h"
#include "capture/pin/pin_commands.h"
#include "capture/pin/pin_geometry.h"
#include "capture/pin/pin_transition.h"
#include "overlays/popup/lumo_popup.h"

namespace lumo {
class Image;
}

namespace quorv {

class ConfigManager;
class ErrorReports;
class FloatingWindowRaiser;
class PinSurface;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;

// The name of the dynamic resource a local resource URL names; empty for any other text.
std::string StripLocalResourcePrefix(const std::string& source);

// What a pin shows: a PNG data URL or a local resource URL (as scripts name images), or pixels already in
// memory (a screenshot region, shown and copied as they are and encoded only when saved or edited).
using PinImage = std::variant<std::string, PixelImage>;

class CPinFrame : public WindowImpl {
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kTimerMs = 100;
    // Called after the window's last message; the frame may be deleted by it.
    using FinalRelease = std::function<void(CPinFrame*)>;
    // Opens the image editor on a PNG data URL of the given size; true when it opened.
    using EditorOpener = std::function<bool(const std::string& image, int width, int height, int displayWidth,
                                            int displayHeight, const std::wstring& name)>;

    // Opens the pin menu at a screen point for this pin's frame and toolkit window.
    using MenuOpener = std::function<void(POINT point, HWND pinFrame, HWND pinPopup)>;

    // config: the pin's theme; texts: its tips' language; reports: where a failed decoding or clipboard
    // step is recorded; resources: where a local resource URL's image is read (and removed when the pin
    // lets it go); clipboard: the owner the Copy command writes with; saves: the Save command's dialog;
    // tips: where results and failures are told; floatingWindows: keeps the pin over other programs'
    // windows (all eight outlive the frame). The opacity
    // label, double clicks and the thumbnail switch are timed on the clock's steady milliseconds.
    // openEditor: where the Edit command goes (empty: it fails with the capture-failure tip); openMenu:
    // where the Menu command goes (empty: it is logged and nothing opens).
    CPinFrame(const ConfigManager& config, const Translator& texts, ErrorReports& reports, ResourceManager& resources,
              Utils::ClipboardOwner& clipboard, SaveDialog& saves, TipShower& tips,
              FloatingWindowRaiser& floatingWindows, FinalRelease release = {}, const Clock& clock = *SystemClock(),
              EditorOpener openEditor = {}, MenuOpener openMenu = {});
    ~CPinFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    void OnFinalMessage(HWND window) override;

    // The hidden frame window (WS_POPUP, WS_EX_TOOLWINDOW); null on failure.
    HWND CreateFrameWindow();
    // Shows the image with its top-left pixel at (x, y) relative to the virtual screen's origin; name is the
    // default file name for saving. False when it cannot be shown (logged; the toolkit window is gone and
    // the resource a local resource URL named is removed).
    bool ShowPhysical(int x, int y, int width, int height, PinImage image, const std::wstring& name);

    HWND PopupWindow() const;
    LumoPopup& Popup() { return popup_; }
    float Opacity() const { return opacity_; }
    bool OpacityLabelShown() const { return opacityLabelUntil_ != 0; }
    const std::string& Source() const { return source_; }
    // The PNG the pin was opened with; empty for a pin of pixels.
    const std::vector<std::uint8_t>& Png() const { return png_; }
    // The pixels the pin was opened with; empty for a pin of a URL.
    const PixelImage& Pixels() const { return pixels_; }
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    bool IsThumbnail() const { return thumbnail_; }
    bool IsTransitioning() const { return transitioning_; }
    std::uint64_t TransitionGeneration() const { return transitionGeneration_; }
    const PinTransitionFrame& TransitionTarget() const { return target_; }
    // Starts the switch between full size and the thumbnail, anchored at the screen point (a running
    // switch continues from where it is). Throws when the window cannot be prepared for it.
    void ToggleThumbnail(const POINT& anchor);

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }

private:
    std::uint64_t NowMs() const;
    void DecodeImage(const std::string& source);
    void TakePixels(PixelImage pixels);
    // The pin's image as a PNG file: the bytes it was opened with, or its pixels encoded.
    std::vector<std::uint8_t> PngFile() const;
    void BuildContent(bool immediate);
    std::shared_ptr<PinSurface> MakeSurface();
    void MoveByKey(PinCommand command, bool shift);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void RunCommand(PinCommand command, bool shift, POINT cursor);
    void OnPress(POINT cursor);
    void OnSizeCheck();
    void OnTimer();
    void Release();
    void SaveImage();
    float Scale() const;
    // Brings `current` up to date; finish ends a running switch at its target.
    void UpdateTransition(bool finish);
    void ApplyTransitionFrame(const PinTransitionFrame& frame);
    void OnTransitionDone(WPARAM generation, LPARAM token);

    const ConfigManager& config_;
    const Translator& texts_;
    ErrorReports& reports_;
    ResourceManager& resources_;
    Utils::ClipboardOwner& clipboard_;
    SaveDialog& saves_;
    TipShower& tips_;
    FloatingWindowRaiser& floatingWindows_;
    FinalRelease release_;
    LumoPopup popup_;
    std::shared_ptr<lumo::Image> image_;
    std::vector<std::uint8_t> png_;
    PixelImage pixels_;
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
