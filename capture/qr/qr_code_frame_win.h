#pragma once
// The QR code window ("Quorv_QrCodeFrame"): a hidden tool window that owns a card-like toolkit window
// showing one text as a QR code. One window per request; the main window's list keeps the open ones and
// each leaves it (and is deleted) when its window is gone. Commands of its widgets carry the
// generation of the build that made them; stale ones are dropped. UI thread.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "app/frames/feature_frame_maps_win.h"
#include "capture/qr/qr_content.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;
class Translator;

class CQrCodeFrame : public PopupFrameMap {
public:
    static constexpr UINT_PTR kThemeTimer = 1;
    static constexpr UINT kThemeCheckMs = 500;

    // Called after the window's last message; the frame may be deleted by it.
    using FinalRelease = std::function<void(CQrCodeFrame*)>;

    // config: the window's theme; texts: its language (both outlive the frame).
    CQrCodeFrame(const ConfigManager& config, const Translator& texts, FinalRelease release = {});
    ~CQrCodeFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    void OnFinalMessage(HWND window) override;

    // Creates the window when needed, keeps the text (cut to 512 bytes) and shows it centred in the
    // work area under the cursor.
    void ShowText(const std::string& newText);
    // initial: placed anew; otherwise rebuilt in place (theme, language or settings change).
    void BuildContent(bool initial);

    LumoPopup& Popup() { return popup; }
    const std::string& Text() const { return text; }
    std::uint64_t Generation() const { return generation; }

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
    bool HasToolkitWindow() const override { return popup.Window() != nullptr; }
    void DestroyPopup() override { popup.Destroy(); }

private:
    void Build(bool initial);
    void OnTimer();
    void OnCommand(WPARAM command, LPARAM build);

    const ConfigManager& config_;
    const Translator& texts_;
    FinalRelease release_;
    LumoPopup popup;
    std::string text;
    std::uint64_t generation = 0;
    bool darkTheme = false;
};

// The main window's QR code windows. Each request opens a new window; nothing opens once the windows
// were destroyed for the program's exit. Start-up owns the program's list. UI thread.
class QrCodeWindows {
public:
    // The windows take their theme from the store and their texts from the languages (both outlive the list).
    QrCodeWindows(const ConfigManager& config, const Translator& texts);
    ~QrCodeWindows();
    QrCodeWindows(const QrCodeWindows&) = delete;
    QrCodeWindows& operator=(const QrCodeWindows&) = delete;

    void Show(const std::string& text);
    // Rebuilds every open window (settings or language changed).
    void RefreshAll();
    void DestroyAll();
    std::size_t Count() const { return frames_.size(); }

private:
    void Release(CQrCodeFrame* frame);

    const ConfigManager& config_;
    const Translator& texts_;
    std::list<std::unique_ptr<CQrCodeFrame>> frames_;
    bool closed_ = false;  // the program is exiting
};

}  // namespace quorv
