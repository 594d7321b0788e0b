#pragma once
// The QR code window ("Quorv_QrCodeFrame"): a hidden tool window that owns a card-like toolkit window
// showing one text as a QR code. One window per request; the main window keeps the open ones in a list
// and each removes (and deletes) itself when its window is gone. Commands of its widgets carry the
// generation of the build that made them; stale ones are dropped. UI thread.

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/frames/feature_frame_maps_win.h"
#include "capture/qr/qr_content.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;

class CQrCodeFrame : public PopupFrameMap {
public:
    static constexpr UINT_PTR kThemeTimer = 1;
    static constexpr UINT kThemeCheckMs = 500;

    // config: the window's theme (it outlives the frame).
    explicit CQrCodeFrame(const ConfigManager& config);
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
    LumoPopup popup;
    std::string text;
    std::uint64_t generation = 0;
    bool darkTheme = false;
};

// The main window's QR code windows. Each request opens a new window; nothing opens once the windows
// were destroyed for the program's exit.
void ShowQrCodeWindow(const ConfigManager& config, const std::string& text);
// Rebuilds every open window (settings or language changed).
void RefreshQrCodeWindows();
void DestroyQrCodeWindows();
std::size_t OpenQrCodeWindowCount();

}  // namespace quorv
