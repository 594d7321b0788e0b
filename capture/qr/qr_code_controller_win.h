#pragma once
// The QR code windows. Each request opens one window: a card-like lumo window (role QrCode) showing one text
// as a QR code, owned by a hidden host window of the class "Quorv_QrCodeFrame". Every theme change (checked
// every 500 ms) and settings refresh rebuilds the card in place with a new generation, so answers of earlier
// builds are dropped. The close button, Escape and WM_CLOSE end a window by destroying its host. UI thread.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "app/runtime/qr_code_shower.h"
#include "capture/qr/qr_content.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class Translator;

class QrCodeController final : public FeatureController {
public:
    static constexpr unsigned kThemePollMs = 500;

    // Called when the window is gone (from its teardown; the controller must not be deleted by it).
    using Gone = std::function<void(QrCodeController*)>;

    // config: the window's theme; texts: its language; ui: where its calls are posted (all outlive it).
    QrCodeController(const ConfigManager& config, const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                     Gone gone = {});
    ~QrCodeController() override;

    // Creates the window when needed, keeps the text (cut to 512 bytes) and shows it centred in the work
    // area under the cursor, in the front.
    void ShowText(const std::string& text);
    // Asks an open window to rebuild in place (theme, language or settings change).
    void Refresh();
    // Ends the window; nothing when it is not open.
    void Close();

    // Posted calls, each from the build of that generation.
    void OnClose(std::uint64_t generation);
    // A press outside the close button moves the window.
    void OnDrag(std::uint64_t generation);
    void OnRebuild();

    bool IsOpen() const { return window_.IsWindow(); }
    const std::string& Text() const { return text_; }
    std::uint64_t Generation() const { return generation_; }
    FeatureWindow<QrCodeController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }

private:
    void OnWindowGone() override;
    // initial: creates the lumo window and places it anew; otherwise rebuilds in place.
    void Build(bool initial);
    void OnThemeTimer();
    QrReplies Replies();
    bool IsCurrent(std::uint64_t generation) const;

    const ConfigManager& config_;
    const Translator& texts_;
    Gone gone_;
    FeatureWindow<QrCodeController> window_;
    std::string text_;
    std::uint64_t generation_ = 0;
    bool darkTheme_ = false;
};

// The main window's QR code windows. Each request opens a new window; a window leaves the list (and is
// deleted) once it is gone; nothing opens once the windows were destroyed for the program's exit. Start-up
// owns the program's list. UI thread, but for ShowQrCode.
class QrCodeWindows final : public QrCodeShower {
public:
    // The windows take their theme from the store and their texts from the languages; ui: where their calls
    // are posted; toolkit: what makes their lumo windows (all outlive the list).
    QrCodeWindows(const ConfigManager& config, const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit);
    ~QrCodeWindows() override;
    QrCodeWindows(const QrCodeWindows&) = delete;
    QrCodeWindows& operator=(const QrCodeWindows&) = delete;

    void Show(const std::string& text);
    // Show from any thread: at once on the UI thread, else posted to it.
    void ShowQrCode(const std::string& text) override;
    // Rebuilds every open window (settings or language changed).
    void RefreshAll();
    void DestroyAll();
    std::size_t Count() const { return windows_.size(); }
    // The window at that place, oldest first.
    QrCodeController& At(std::size_t index);

    // Posted call: that window is gone.
    void OnGone(QrCodeController* window);

private:
    const ConfigManager& config_;
    const Translator& texts_;
    UiPoster& ui_;
    ToolkitApplication& toolkit_;
    FeatureCallGate gate_;
    FeatureCalls<QrCodeWindows> calls_;
    std::list<std::unique_ptr<QrCodeController>> windows_;
    bool closed_ = false;  // the program is exiting
};

}  // namespace quorv
