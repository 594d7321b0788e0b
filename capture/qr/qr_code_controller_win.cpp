#include "capture/qr/qr_code_controller_win.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/i18n/translator.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "capture/qr/qr_codec.h"
#include "lumo/core/focus_manager.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr char kQrThemeTimer[] = "theme";

FeatureWindowOptions QrHostOptions() {
    FeatureWindowOptions options{"QrCodeFrame", L"Quorv_QrCodeFrame", true};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

}  // namespace

QrCodeController::QrCodeController(const ConfigManager& config, const Translator& texts, UiPoster& ui,
                                   ToolkitApplication& toolkit, Gone gone)
    : config_(config), texts_(texts), gone_(std::move(gone)), window_(QrHostOptions(), *this, ui, toolkit) {}

QrCodeController::~QrCodeController() {
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

void QrCodeController::OnWindowGone() {
    ++generation_;
    text_.clear();
    if (gone_) {
        gone_(this);
    }
}

void QrCodeController::ShowText(const std::string& text) {
    if (window_.ensureWindow() == nullptr) {
        return;
    }
    window_.guard("display", [&] {
        text_ = CutQrText(text);
        window_.guard("LUMO display", [&] { Build(true); });
        if (HWND native = window_.lumoHandle()) {
            SetForegroundWindow(native);
            SetFocus(native);
        }
    });
}

void QrCodeController::Refresh() {
    if (window_.IsWindow() && window_.lumoWindow() != nullptr) {
        window_.post(&QrCodeController::OnRebuild);
    }
}

void QrCodeController::Close() {
    window_.checkUiThread("QR window close");
    DestroyWindowIfValid(window_);
}

bool QrCodeController::IsCurrent(std::uint64_t generation) const {
    return window_.lumoWindow() != nullptr && generation == generation_;
}

void QrCodeController::OnClose(std::uint64_t generation) {
    if (IsCurrent(generation)) {
        Close();
    }
}

void QrCodeController::OnDrag(std::uint64_t generation) {
    if (IsCurrent(generation)) {
        ReleaseCapture();
        ::SendMessageW(window_.lumoHandle(), WM_SYSCOMMAND, kMoveByCaption, 0);
    }
}

void QrCodeController::OnRebuild() {
    if (window_.lumoWindow() != nullptr) {
        window_.guard("LUMO display", [&] { Build(false); });
    }
}

void QrCodeController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, kGeneralSection).dark != darkTheme_) {
        window_.guard("LUMO display", [&] { Build(false); });
    }
}

QrReplies QrCodeController::Replies() {
    QrReplies replies;
    replies.close = [this](std::uint64_t generation) { window_.post(&QrCodeController::OnClose, generation); };
    replies.drag = [this](std::uint64_t generation) { window_.post(&QrCodeController::OnDrag, generation); };
    replies.guard = window_.renderGuard();
    return replies;
}

void QrCodeController::Build(bool initial) {
    LumoPopup& popup = window_.popup();
    const bool created = popup.Window() == nullptr;
    if (created) {
        popup.Create(window_.Handle(), WindowRole::QrCode, false, 0);
    }
    lumo::Win32Window* window = popup.Window();
    if (window == nullptr) {
        throw std::runtime_error("Cannot create QR window");
    }
    const std::uint64_t build = ++generation_;
    const ThemePalette palette(config_, kGeneralSection);
    darkTheme_ = palette.dark;

    HWND native = window_.lumoHandle();
    RECT bounds{};
    if (initial) {
        const RECT area = Utils::GetCursorWorkArea();
        window->setPosition(area.left, area.top);  // the display scale of that monitor
        const float s = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
        const int width = static_cast<int>(std::ceil(kQrWindowWidth * s));
        const int height = static_cast<int>(std::ceil(kQrWindowHeight * s));
        bounds.left = area.left + (area.right - width - area.left) / 2;
        bounds.top = area.top + (area.bottom - height - area.top) / 2;
        bounds.right = bounds.left + width;
        bounds.bottom = bounds.top + height;
    } else if (!GetWindowRect(native, &bounds)) {
        throw std::runtime_error("Cannot query QR bounds");
    }

    const Translator& texts = texts_;
    const QrContent content = BuildQrContent(
        text_, palette,
        [&texts](const std::string& key, const std::string& fallback) { return texts.Translate(key, fallback); },
        Replies(), build);
    SetWindowTextW(native, Utf8ToWide(texts.Translate("qrcode.title", "QR Code")).c_str());
    if (!window->setBoundsAndRoot(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  content.root)) {
        throw std::runtime_error("Cannot commit QR content");
    }
    window_.postToRender("focus", [window, root = content.root] {
        lumo::FocusManager& focus = window->focusManager;
        if (focus.focusVisible != 0) {
            focus.focusVisible = 0;
            if (lumo::Widget* focused = focus.focusedWidget()) {
                lumo::Widget::markNeedsRepaintUpward(focused);
            }
        }
        focus.requestFocus(root.get());
    });
    if (created) {
        if (!window_.startTimer(kQrThemeTimer, kThemePollMs, [this] { OnThemeTimer(); })) {
            Log("[QrCodeFrame] the theme timer could not be set");
        }
        window->show();
        LogFormat("[QrCodeFrame] shown at {},{} size {}x{}", bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
    }
}

QrCodeWindows::QrCodeWindows(const ConfigManager& config, const Translator& texts, UiPoster& ui,
                             ToolkitApplication& toolkit)
    : config_(config),
      texts_(texts),
      ui_(ui),
      toolkit_(toolkit),
      gate_(FeatureGuard("QrCodeFrame"), ui),
      calls_(*this, gate_) {}

QrCodeWindows::~QrCodeWindows() = default;

void QrCodeWindows::Show(const std::string& text) {
    if (closed_) {
        return;
    }
    auto window = std::make_unique<QrCodeController>(
        config_, texts_, ui_, toolkit_, [this](QrCodeController* gone) { calls_.post(&QrCodeWindows::OnGone, gone); });
    QrCodeController& shown = *window;
    windows_.push_back(std::move(window));
    shown.ShowText(text);
    if (!shown.IsOpen()) {
        windows_.pop_back();  // never made, or a failed build destroyed it
    }
}

void QrCodeWindows::ShowQrCode(const std::string& text) {
    if (ui_.IsOnUiThread()) {
        Show(text);
    } else if (!ui_.PostToUi([this, text] { Show(text); })) {
        Log("[QrCodeFrame] the QR code window could not be handed to the UI thread");
    }
}

void QrCodeWindows::OnGone(QrCodeController* window) {
    // A window of the same address opened since is open: only a closed one is taken off.
    windows_.remove_if([window](const std::unique_ptr<QrCodeController>& listed) {
        return listed.get() == window && !listed->IsOpen();
    });
}

QrCodeController& QrCodeWindows::At(std::size_t index) {
    auto it = windows_.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return **it;
}

void QrCodeWindows::RefreshAll() {
    for (const auto& window : windows_) {
        window->Refresh();
    }
}

void QrCodeWindows::DestroyAll() {
    closed_ = true;
    windows_.clear();  // each controller closes its window
    gate_.dropPending();
}

}  // namespace quorv
