#pragma once
// The open pins: one controller per pin, kept while its window lives (a closed pin leaves the list, and is
// deleted, through a posted call of the list), every pin asked to refresh after a settings change and all
// closed at shutdown. Start-up owns the program's list. UI thread.

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime/main_window_services.h"
#include "capture/pin/pin_controller_win.h"
#include "capture/pin/pin_menu_controller_win.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class ImageEditors;
class ResourceManager;
class SaveDialog;
class TipShower;
class ToolkitApplication;
class Translator;
struct RuntimeApiServices;

class PinWindows final : public PinMenuControl {
public:
    // What the list works with; all of it outlives the list.
    struct Deps {
        // The pins' images.
        ResourceManager& resources;
        // Where a pin's Save goes.
        SaveDialog& saves;
        // The pins' theme.
        const ConfigManager& config;
        // The pins' and the pin menu's texts.
        const Translator& texts;
        // Where failures are recorded.
        ErrorReports& reports;
        // The owner of the pins' copies.
        Utils::ClipboardOwner& clipboard;
        // Where the pins' tips are shown.
        TipShower& tips;
        // The menu's and the pins' posted calls.
        UiPoster& ui;
        // The maker of the pins' lumo windows.
        ToolkitApplication& toolkit;
    };
    explicit PinWindows(const Deps& deps);
    ~PinWindows() override;

    // Where the pins' Edit command goes (unset: it fails with the capture-failure tip).
    void SetEditorOpener(PinController::EditorOpener openEditor) { openEditor_ = std::move(openEditor); }
    // Creates the pin's window and shows the pin; false (logged) when either fails.
    bool Open(int x, int y, int width, int height, PinImage image, const std::wstring& name);
    // The size check of every pin (after a settings change).
    void RefreshAll();
    // Closes every pin, last first.
    void DestroyAll();
    // The open pins, oldest first.
    std::size_t Count() const;
    PinController* At(std::size_t index) const;

    // Posted call: that pin's window is gone.
    void OnGone(PinController* pin);

    // The one menu of every pin, shown at the screen point for that pin (its window is made when it has
    // none; a failure is logged).
    void ShowMenu(POINT point, HWND pinFrame, HWND pinPopup);
    // The same for the main window, which has the pin's windows from its message.
    void ShowMenuAt(int x, int y, WindowRef pinWindow, WindowRef pinSurface) override;
    PinMenuController& Menu() { return menu_; }
    // A command of the menu for the pin of that host window and lumo window; nothing when it is gone.
    void SendToPin(HWND pinFrame, int command, HWND pinPopup);
    // Closes the menu.
    void DestroyMenu();

private:
    ResourceManager& resources_;
    SaveDialog& saves_;
    const ConfigManager& config_;
    const Translator& texts_;
    ErrorReports& reports_;
    Utils::ClipboardOwner& clipboard_;
    TipShower& tips_;
    UiPoster& ui_;
    ToolkitApplication& toolkit_;
    FeatureCallGate gate_;
    FeatureCalls<PinWindows> calls_;
    PinMenuController menu_;
    PinController::EditorOpener openEditor_;
    std::vector<std::unique_ptr<PinController>> pins_;
};

// Start-up, UI thread: the scripts' pins open in the list, and the pins' Edit command opens an editor of the
// list of editors (both outlive the services).
void WirePinnedImages(PinWindows& pins, ImageEditors& editors, RuntimeApiServices& services);
// Closes the pin menu and every pin.
void DestroyPinnedImages(PinWindows& pins);

}  // namespace quorv
