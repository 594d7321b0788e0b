#include "capture/qr/qr_code_frame_win.h"

#include <cmath>
#include <exception>
#include <memory>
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
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

static_assert(kQrMsgCommand == WM_APP + 0x450 && kQrMsgRebuild == WM_APP + 0x451);

namespace {

constexpr const char* kQrTag = "QrCodeFrame";

// A UI-thread failure of the frame: logged with the operation, and the window goes.
template <typename Body>
void DestroyOnFailure(CQrCodeFrame& frame, const char* operation, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        LogBoundaryFailure(kQrTag, operation, &e);
        DestroyWindowIfValid(frame);
    } catch (...) {
        LogBoundaryFailure(kQrTag, operation, nullptr);
        DestroyWindowIfValid(frame);
    }
}

}  // namespace

CQrCodeFrame::CQrCodeFrame(const ConfigManager& config, const Translator& texts, FinalRelease release)
    : config_(config), texts_(texts), release_(std::move(release)) {}
CQrCodeFrame::~CQrCodeFrame() = default;

QUORV_WINDOW_CLASS(CQrCodeFrame, L"Quorv_QrCodeFrame", 0, IDC_ARROW, -1, nullptr)

BOOL CQrCodeFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_DESTROY:
            KillTimers({kThemeTimer});
            DestroyPopup();
            ++generation;
            text.clear();
            return TRUE;
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_TIMER:
            if (wParam == kThemeTimer)
                OnTimer();
            return TRUE;
        case kQrMsgCommand:
            OnCommand(wParam, lParam);
            return TRUE;
        case kQrMsgRebuild:
            if (HasToolkitWindow())
                BuildContent(false);
            return TRUE;
        default:
            return FALSE;
    }
}

void CQrCodeFrame::OnFinalMessage(HWND) {
    if (release_)
        release_(this);  // may delete this frame: nothing of it is touched afterwards
}

void CQrCodeFrame::OnCommand(WPARAM command, LPARAM build) {
    if (!HasToolkitWindow() || static_cast<std::uint64_t>(build) != generation)
        return;
    if (command == kQrCommandClose) {
        DestroyWindowIfValid(*this);
    } else if (command == kQrCommandDrag) {
        ReleaseCapture();
        ::SendMessageW(static_cast<HWND>(popup.NativeWindow()), WM_SYSCOMMAND, kMoveByCaption, 0);
    }
}

void CQrCodeFrame::OnTimer() {
    DestroyOnFailure(*this, "theme check", [this] {
        if (HasToolkitWindow() && ThemePalette(config_, kGeneralSection).dark != darkTheme)
            BuildContent(false);
    });
}

void CQrCodeFrame::ShowText(const std::string& newText) {
    if (!IsWindow() && Create(nullptr, nullptr, L"") == nullptr) {
        LogFormat("[QrCodeFrame] host creation failed: {}", GetLastError());
        return;
    }
    DestroyOnFailure(*this, "display", [this, &newText] {
        text = CutQrText(newText);
        BuildContent(true);
        if (HWND native = static_cast<HWND>(popup.NativeWindow())) {
            SetForegroundWindow(native);
            SetFocus(native);
        }
    });
}

void CQrCodeFrame::BuildContent(bool initial) {
    DestroyOnFailure(*this, "LUMO display", [this, initial] { Build(initial); });
}

void CQrCodeFrame::Build(bool initial) {
    const bool created = popup.Window() == nullptr;
    if (created)
        popup.Create(Handle(), WindowRole::QrCode, false, 0);
    lumo::Win32Window* window = popup.Window();
    if (window == nullptr)
        throw std::runtime_error("Cannot create QR window");
    const std::uint64_t build = ++generation;
    const ThemePalette palette(config_, kGeneralSection);
    darkTheme = palette.dark;

    HWND native = static_cast<HWND>(window->nativeHandle());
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
    QrContent content = BuildQrContent(
        text, palette,
        [&texts](const std::string& key, const std::string& fallback) { return texts.Translate(key, fallback); },
        WindowMessageTarget(SystemWindowMessages(), Handle()), build);
    SetWindowTextW(native, Utf8ToWide(texts.Translate("qrcode.title", "QR Code")).c_str());
    if (!window->setBoundsAndRoot(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  content.root))
        throw std::runtime_error("Cannot commit QR content");

    HWND frame = Handle();
    window->postToRenderThread([window, root = content.root, frame, build] {
        try {
            if (window->focusManager.focusVisible != 0) {
                window->focusManager.focusVisible = 0;
                if (lumo::Widget* focused = window->focusManager.focusedWidget())
                    lumo::Widget::markNeedsRepaintUpward(focused);
            }
            window->focusManager.requestFocus(root.get());
        } catch (const std::exception& e) {
            LogBoundaryFailure(kQrTag, "focus", &e);
            ::PostMessageW(frame, kQrMsgCommand, kQrCommandClose, static_cast<LPARAM>(build));
        } catch (...) {
            LogBoundaryFailure(kQrTag, "focus", nullptr);
            ::PostMessageW(frame, kQrMsgCommand, kQrCommandClose, static_cast<LPARAM>(build));
        }
    });
    if (created) {
        ArmTimer(kThemeTimer, kThemeCheckMs);
        window->show();
        LogFormat("[QrCodeFrame] shown at {},{} size {}x{}", bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
    }
}

QrCodeWindows::QrCodeWindows(const ConfigManager& config, const Translator& texts) : config_(config), texts_(texts) {}

QrCodeWindows::~QrCodeWindows() = default;

void QrCodeWindows::Show(const std::string& text) {
    if (closed_)
        return;
    auto frame = std::make_unique<CQrCodeFrame>(config_, texts_, [this](CQrCodeFrame* done) { Release(done); });
    CQrCodeFrame* raw = frame.get();
    frames_.push_back(std::move(frame));
    raw->ShowText(text);
    // A frame whose window was never made is dropped here; one whose window a failed build destroyed
    // has already removed itself (its pointer is only compared).
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (it->get() == raw) {
            if (!raw->IsWindow())
                frames_.erase(it);
            break;
        }
    }
}

void QrCodeWindows::Release(CQrCodeFrame* frame) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (it->get() == frame) {
            frames_.erase(it);  // deletes the frame
            return;
        }
    }
}

void QrCodeWindows::RefreshAll() {
    for (const auto& frame : frames_) {
        if (frame->IsWindow() && frame->Popup().Window() != nullptr)
            frame->PostMessage(kQrMsgRebuild, 0, 0);
    }
}

void QrCodeWindows::DestroyAll() {
    closed_ = true;
    while (!frames_.empty()) {
        CQrCodeFrame* frame = frames_.front().get();
        if (frame->IsWindow()) {
            DestroyWindowIfValid(*frame);  // its final message removes it
        }
        if (!frames_.empty() && frames_.front().get() == frame)
            frames_.pop_front();
    }
}

}  // namespace quorv
