#include "capture/pin/pin_controller_win.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/i18n/translator.h"
#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "base/monitor_work_area_win.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "capture/image/png_data_url.h"
#include "capture/pin/pin_surface.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "lumo/core/window.h"
#include "lumo/platform/image.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_change_notice.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr char kPinTheme[] = "pin";
// Runs only while the opacity label shows: it hides the label when its time is up.
constexpr char kLabelTimer[] = "label";

FeatureWindowOptions PinHostOptions() {
    // A failing command is logged and the pin stays; the steps that close it on failure say so.
    FeatureWindowOptions options{"Pin", L"Quorv_PinFrame", false};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

void RemoveResourceOf(ResourceManager& resources, const std::string& source) {
    const std::string key = StripLocalResourcePrefix(source);
    if (!key.empty()) {
        resources.RemoveDynamic(key);
    }
}

ScreenRect VirtualScreenRect() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

std::string StripLocalResourcePrefix(const std::string& source) {
    if (source.size() > kLocalResourceUrlPrefix.size() && source.starts_with(kLocalResourceUrlPrefix)) {
        return source.substr(kLocalResourceUrlPrefix.size());
    }
    return {};
}

PinController::PinController(const ConfigManager& config, const Translator& texts, ErrorReports& reports,
                             ResourceManager& resources, Utils::ClipboardOwner& clipboard, SaveDialog& saves,
                             TipShower& tips, UiPoster& ui, ToolkitApplication& toolkit, Gone gone, const Clock& clock,
                             EditorOpener openEditor, MenuOpener openMenu)
    : config_(config),
      texts_(texts),
      reports_(reports),
      resources_(resources),
      clipboard_(clipboard),
      saves_(saves),
      tips_(tips),
      gone_(std::move(gone)),
      window_(PinHostOptions(), *this, ui, toolkit),
      clock_(&clock),
      openEditor_(std::move(openEditor)),
      openMenu_(std::move(openMenu)) {}

std::uint64_t PinController::NowMs() const {
    return static_cast<std::uint64_t>(clock_->SteadyMs());
}

PinController::~PinController() {
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

HWND PinController::CreateFrameWindow() {
    return window_.ensureWindow();
}

void PinController::Close() {
    window_.checkUiThread("pin close");
    DestroyWindowIfValid(window_);
}

float PinController::Scale() const {
    return window_.lumoWindow() != nullptr ? window_.lumoWindow()->scaleFactor() : 1.0f;
}

template <typename Step>
void PinController::CloseOnFailure(std::string_view what, Step&& step) {
    if (!window_.guard(what, std::forward<Step>(step)) && window_.IsWindow()) {
        window_.PostMessage(WM_CLOSE);
    }
}

PinReplies PinController::Replies() {
    PinReplies replies;
    HWND popup = PopupWindow();
    replies.command = [this, popup](std::uintptr_t command) {
        window_.post(&PinController::OnCommand, command, popup);
    };
    replies.transitionDone = [this, popup](std::uint64_t generation) {
        window_.post(&PinController::OnTransitionDone, generation, popup);
    };
    replies.guard = window_.renderGuard();
    return replies;
}

void PinController::Refresh() {
    if (window_.IsWindow()) {
        window_.post(&PinController::OnSizeCheck);
    }
}

bool PinController::ShowPhysical(int x, int y, int width, int height, PinImage image, const std::wstring& name) {
    const bool shown = window_.guard("LUMO display", [&] {
        if (width < 1 || height < 1) {
            throw std::invalid_argument("Invalid pin dimensions");
        }
        window_.popup().Create(window_.Handle(), WindowRole::Pin, false, 0);
        if (PixelImage* pixels = std::get_if<PixelImage>(&image)) {
            if (!TakePixels(std::move(*pixels)))
                throw std::runtime_error("Cannot show pin pixels");
            RemoveResourceOf(resources_, source_);
            source_.clear();
            png_.clear();
        } else {
            DecodeImage(std::get<std::string>(image));
        }
        name_ = name;
        width_ = width;
        height_ = height;
        thumbnail_ = false;
        transitioning_ = false;
        current_ = {};
        opacity_ = 1.0f;
        opacityLabelUntil_ = 0;

        lumo::Win32Window* window = window_.lumoWindow();
        const int screenX = x + GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int screenY = y + GetSystemMetrics(SM_YVIRTUALSCREEN);
        window->setPosition(screenX, screenY);
        const int m = PinMargin(window->scaleFactor());
        HWND popup = PopupWindow();
        SetWindowPos(popup, HWND_TOPMOST, screenX - m, screenY - m, width + 2 * m, height + 2 * m, SWP_NOACTIVATE);
        window->onResize = [this](int, int) { window_.post(&PinController::OnSizeCheck); };
        BuildContent(true);
        window->show();
        SetForegroundWindow(popup);
        SetFocus(popup);
        LogFormat("[Pin] shown {}x{} at {},{}", width, height, screenX, screenY);
    });
    if (shown) {
        return true;
    }
    window_.stopTimer(kLabelTimer);
    window_.popup().Destroy();
    // The pin owns the resource of a local resource URL from its opening on, also when it fails.
    if (const std::string* url = std::get_if<std::string>(&image))
        RemoveResourceOf(resources_, *url);
    return false;
}

void PinController::DecodeImage(const std::string& source) {
    const std::string key = StripLocalResourcePrefix(source);
    std::vector<std::uint8_t> bytes;
    if (!key.empty()) {
        if (std::optional<ResourceView> resource = resources_.Get(key); resource && resource->data != nullptr) {
            bytes.assign(resource->data, resource->data + resource->size);
        }
    } else if (IsPngDataUrl(source)) {
        bytes = Base64Decode(std::string_view(source).substr(kPngDataUrlPrefix.size()));
    }
    if (bytes.empty() || !TakePixels(DecodePixelImage(bytes.data(), bytes.size()))) {
        throw std::runtime_error("Cannot decode pin image");
    }
    const std::string oldKey = StripLocalResourcePrefix(source_);
    png_ = std::move(bytes);
    source_ = source;
    if (!oldKey.empty() && oldKey != key) {
        resources_.RemoveDynamic(oldKey);
    }
}

bool PinController::TakePixels(PixelImage pixels) {
    if (!pixels.IsValid())
        return false;
    auto shared = std::make_shared<const PixelImage>(std::move(pixels));
    std::shared_ptr<lumo::Image> image =
        lumo::Image::fromSharedPixels(shared, shared->pixels, shared->width, shared->height);
    if (!image || image->empty())
        return false;
    pixels_ = std::move(shared);
    image_ = std::move(image);
    return true;
}

const PixelImage& PinController::Pixels() const {
    static const PixelImage kNone;
    return pixels_ ? *pixels_ : kNone;
}

std::shared_ptr<PinSurface> PinController::MakeSurface() {
    const ThemePalette palette(config_, kPinTheme);
    dark_ = palette.dark;
    const float s = Scale();
    PinSurfaceState state;
    state.replies = Replies();
    state.image = image_;
    state.imageWidth = static_cast<float>(width_) / s;
    state.imageHeight = static_cast<float>(height_) / s;
    state.offsetX = current_.imageOffsetX / s;
    state.offsetY = current_.imageOffsetY / s;
    state.thumbnailAmount = current_.thumbnailAmount;
    state.opacity = opacity_;
    state.labelVisible = opacityLabelUntil_ != 0;
    POINT cursor{};
    RECT bounds{};
    state.hovered = GetCursorPos(&cursor) && GetWindowRect(PopupWindow(), &bounds) && PtInRect(&bounds, cursor);
    state.closeLabel = texts_.Translate("pin_menu.close", "Close Pin");
    return std::make_shared<PinSurface>(std::move(state), palette);
}

void PinController::BuildContent(bool immediate) {
    lumo::Win32Window* window = window_.lumoWindow();
    if (window == nullptr || !image_ || transitioning_) {
        return;
    }
    std::shared_ptr<PinSurface> surface = MakeSurface();
    if (immediate) {
        window->setRootWidget(surface);
        window->focusManager.requestFocus(surface.get());
        return;
    }
    window_.postToRender("render update", [window, surface] {
        window->setRootWidget(surface);
        window->focusManager.requestFocus(surface.get());
    });
}

void PinController::OnCommand(std::uintptr_t command, HWND from) {
    HWND popup = PopupWindow();
    if (popup == nullptr || from != popup) {
        return;
    }
    const int code = static_cast<int>(command & 0xFF);
    if (code >= kPinCommandCount) {
        return;
    }
    window_.guard("action", [&] {
        POINT cursor{};
        GetCursorPos(&cursor);
        RunCommand(static_cast<PinCommand>(code), (command & kPinCommandShift) != 0, cursor,
                   (command & kPinCommandDoubleClick) != 0);
    });
}

void PinController::RunCommand(PinCommand command, bool shift, POINT cursor, bool doubleClick) {
    switch (command) {
        case PinCommand::Copy:
            if (!pixels_) {
                throw std::runtime_error("No pin image for the clipboard");
            }
            CopyImageWithTip(tips_, texts_, reports_, clipboard_, *pixels_, "Pin");
            break;
        case PinCommand::Save:
            SaveImage();
            break;
        case PinCommand::Edit: {
            const float s = Scale();
            if (!pixels_ || !openEditor_ || !openEditor_(*pixels_, width_, height_,
                                             std::max(1, static_cast<int>(std::lround(width_ / s))),
                                             std::max(1, static_cast<int>(std::lround(height_ / s))), name_)) {
                Log("[Pin] the image editor could not be opened");
                ShowCaptureFailureTip(tips_, texts_);
            }
            break;
        }
        case PinCommand::ToggleThumbnail:
            ToggleThumbnail(menuPoint_);
            break;
        case PinCommand::Close:
            window_.PostMessage(WM_CLOSE);
            break;
        case PinCommand::Menu:
            UpdateTransition(true);
            ReleaseCapture();
            menuPoint_ = cursor;
            if (openMenu_)
                openMenu_(cursor, window_.Handle(), PopupWindow());
            else
                Log("[Pin] no pin menu is connected");
            break;
        case PinCommand::Press:
            OnPress(cursor, doubleClick);
            break;
        case PinCommand::OpacityUp:
        case PinCommand::OpacityDown:
            opacity_ = StepPinOpacity(opacity_, command == PinCommand::OpacityUp);
            opacityLabelUntil_ = NowMs() + kPinOpacityLabelMs;
            if (!window_.startTimer(kLabelTimer, kPinOpacityLabelMs, [this] { OnLabelTimer(); }))
                Log("[Pin] the opacity label's timer could not be set");
            LogFormat("[Pin] opacity {}", PinSurface::OpacityText(opacity_));
            BuildContent(false);
            break;
        case PinCommand::NudgeLeft:
        case PinCommand::NudgeRight:
        case PinCommand::NudgeUp:
        case PinCommand::NudgeDown:
            MoveByKey(command, shift);
            break;
    }
}

void PinController::OnPress(POINT cursor, bool systemDoubleClick) {
    // The pin's own rule times the presses as it takes them, which on a loaded machine can be long after they
    // were made; the system's word, judged from the presses' own times, settles it then.
    const std::uint64_t now = NowMs();
    const DoubleClickRule rule{GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK),
                               GetSystemMetrics(SM_CYDOUBLECLK)};
    const bool doubleClick = systemDoubleClick || IsPinDoubleClick(lastClick_, now, {cursor.x, cursor.y}, rule);
    lastClick_.tick = doubleClick ? 0 : now;
    lastClick_.point = {cursor.x, cursor.y};
    ReleaseCapture();
    if (doubleClick) {
        ToggleThumbnail(cursor);
        return;
    }
    UpdateTransition(true);
    // The system's move loop drags the pin while the button is held. A press taken after its release (late,
    // on a loaded machine) starts none: the loop would move the pin with the pointer until the next release
    // and swallow an Escape meant for the pin. (The key state is the one of the messages taken so far: a
    // release still queued ends the loop at once.)
    if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0)
        return;
    ::PostMessageW(PopupWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

void PinController::SaveImage() {
    const std::wstring name = name_.empty() ? Utils::MakeCaptureFileName(nullptr, L"quorv") : name_;
    auto finished = [&tips = tips_, &texts = texts_](SaveDialog::Result result) {
        if (result == SaveDialog::Result::Failed) {
            Log("[Pin] the image could not be saved");
            ShowCaptureFailureTip(tips, texts);
        }
    };
    // A pin of a URL writes the file it was opened with; a pin of pixels encodes them.
    const bool queued = !png_.empty() ? saves_.SavePngAsync(png_, name, "Pin", std::move(finished))
                        : pixels_     ? saves_.SaveImageAsync(*pixels_, name, "Pin", std::move(finished))
                                      : false;
    if (!queued) {
        Log("[Pin] Failed to queue save dialog");
    }
}

void PinController::MoveByKey(PinCommand command, bool shift) {
    UpdateTransition(true);
    HWND popup = PopupWindow();
    RECT rect{};
    if (!GetWindowRect(popup, &rect)) {
        return;
    }
    const ScreenPoint next = NudgePinWindow({rect.left, rect.top, rect.right, rect.bottom}, command, shift,
                                            VirtualScreenRect(), PinMargin(Scale()));
    SetWindowPos(popup, nullptr, next.x, next.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PinController::OnSizeCheck() {
    if (window_.lumoWindow() == nullptr || transitioning_) {
        return;
    }
    CloseOnFailure("refresh", [&] {
        const float s = Scale();
        const int m = PinMargin(s);
        if (thumbnail_) {
            thumbnailWidth_ = thumbnailHeight_ = PinThumbnailSize(s);
        }
        const int wantedWidth = (thumbnail_ ? thumbnailWidth_ : width_) + 2 * m;
        const int wantedHeight = (thumbnail_ ? thumbnailHeight_ : height_) + 2 * m;
        RECT client{};
        if (GetClientRect(PopupWindow(), &client) &&
            (client.right - client.left != wantedWidth || client.bottom - client.top != wantedHeight)) {
            SetWindowPos(PopupWindow(), nullptr, 0, 0, wantedWidth, wantedHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        BuildContent(false);
    });
}

void PinController::OnLabelTimer() {
    CloseOnFailure("label timer", [&] {
        const std::uint64_t now = NowMs();
        if (opacityLabelUntil_ != 0 && now < opacityLabelUntil_) {
            // Shown again meanwhile: the timer runs on for the rest of the new time.
            window_.startTimer(kLabelTimer, static_cast<unsigned>(opacityLabelUntil_ - now),
                               [this] { OnLabelTimer(); });
            return;
        }
        window_.stopTimer(kLabelTimer);
        if (opacityLabelUntil_ != 0) {
            opacityLabelUntil_ = 0;
            BuildContent(false);
        }
    });
}

bool PinController::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (!IsThemeChangeNotice(message, reinterpret_cast<const wchar_t*>(lParam)))
        return false;
    // Told inside a broadcast the system sends: the pin is redrawn after it.
    window_.post(&PinController::OnThemeChange);
    result = 0;
    return true;
}

void PinController::OnThemeChange() {
    if (window_.lumoWindow() == nullptr)
        return;
    CloseOnFailure("theme change", [&] {
        if (ThemePalette(config_, kPinTheme).dark != dark_)
            BuildContent(false);
    });
}

void PinController::OnWindowGone() {
    Release();
    if (gone_) {
        gone_(this);
    }
}

void PinController::Release() {
    window_.guard("resource release", [&] {
        transitioning_ = false;
        image_.reset();
        png_.clear();
        png_.shrink_to_fit();
        pixels_.reset();
        RemoveResourceOf(resources_, source_);
        Log("[Pin] closed");
    });
}

void PinController::ToggleThumbnail(const POINT& anchor) {
    UpdateTransition(false);
    lumo::Win32Window* window = window_.lumoWindow();
    if (window == nullptr) {
        return;
    }
    ScreenRect rect;
    if (transitioning_) {
        rect = PinFrameRect(current_);
    } else {
        RECT bounds{};
        if (!GetWindowRect(PopupWindow(), &bounds)) {
            return;
        }
        rect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    }
    from_ = {static_cast<float>(rect.left),
             static_cast<float>(rect.top),
             static_cast<float>(rect.right - rect.left),
             static_cast<float>(rect.bottom - rect.top),
             current_.imageOffsetX,
             current_.imageOffsetY,
             current_.thumbnailAmount};
    const float s = window->scaleFactor();
    const int m = PinMargin(s);
    const ScreenPoint point{anchor.x, anchor.y};
    if (!thumbnail_) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        const bool known = GetMonitorInfoW(MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST), &info) != FALSE;
        const RECT usable = base::UsableWorkArea(info);
        const ScreenRect work{usable.left, usable.top, usable.right, usable.bottom};
        thumbnailWidth_ = thumbnailHeight_ = PinThumbnailSize(s);
        const PinThumbnailTarget shrunk =
            ShrinkPinTarget(from_, point, width_, height_, m, thumbnailWidth_, known ? &work : nullptr);
        thumbnailOffsetX_ = shrunk.offsetX;
        thumbnailOffsetY_ = shrunk.offsetY;
        target_ = shrunk.frame;
    } else {
        target_ = ExpandPinTarget(from_, point, width_, height_, m);
    }
    thumbnail_ = !thumbnail_;
    transitionStart_ = NowMs();
    transitioning_ = true;
    ++transitionGeneration_;
    BOOL animate = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0) && !animate) {
        UpdateTransition(true);
        return;
    }
    const ScreenRect box = PinTransitionBox(target_, from_);
    std::shared_ptr<PinSurface> surface = MakeSurface();
    surface->SetTransitionFrame(from_, static_cast<float>(box.left), static_cast<float>(box.top), s);
    if (!window->setBoundsAndRoot(box.left, box.top, box.right - box.left, box.bottom - box.top, surface)) {
        throw std::runtime_error("Cannot prepare pin transition");
    }
    HWND host = window_.Handle();
    const PinTransitionFrame from = from_;
    const PinTransitionFrame to = target_;
    const std::uint64_t generation = transitionGeneration_;
    window_.postToRender("animation start", [window, host, from, to, box, s, generation] {
        if (auto root = std::dynamic_pointer_cast<PinSurface>(window->root)) {
            // Keys typed during the switch (Escape, the arrows) go to the switching surface.
            window->focusManager.requestFocus(root.get());
            root->BeginTransition(from, to, static_cast<float>(box.left), static_cast<float>(box.top), s, generation);
        } else {
            ::PostMessageW(host, WM_CLOSE, 0, 0);
        }
    });
}

void PinController::UpdateTransition(bool finish) {
    if (!transitioning_ || window_.lumoWindow() == nullptr) {
        return;
    }
    const float elapsed = static_cast<float>(NowMs() - transitionStart_);
    current_ = InterpolatePinFrame(from_, target_, std::min(elapsed / kPinTransitionMs, 1.0f));
    if (!finish) {
        return;
    }
    ++transitionGeneration_;
    transitioning_ = false;
    current_ = target_;
    ApplyTransitionFrame(target_);
}

void PinController::ApplyTransitionFrame(const PinTransitionFrame& frame) {
    lumo::Win32Window* window = window_.lumoWindow();
    std::shared_ptr<PinSurface> surface = MakeSurface();
    const ScreenRect rect = PinFrameRect(frame);
    if (!window->setBoundsAndRoot(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, surface)) {
        throw std::runtime_error("Cannot commit pin transition");
    }
    window_.postToRender("focus restore", [window] {
        if (window->root) {
            window->focusManager.requestFocus(window->root.get());
        }
    });
}

void PinController::OnTransitionDone(std::uint64_t generation, HWND from) {
    if (!transitioning_ || generation != transitionGeneration_ || from != PopupWindow()) {
        return;
    }
    CloseOnFailure("animation completion", [&] { UpdateTransition(true); });
}

}  // namespace quorv
