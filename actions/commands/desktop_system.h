#pragma once
// What the native commands act on outside the program: the system's windows, read and controlled, its
// shell, the screen's brightness, the tray menu's list of windows hidden to the tray and the owner of the
// clipboard's writes. Start-up hands the platform's pieces, its brightness service, the tray link and the
// clipboard owner it owns; tests hand fakes. Everything named outlives the handlers.

namespace quorv {

class ShellLauncher;
class TrayWindowListLink;
class WindowControl;
class WindowSystem;
namespace Utils {
class BrightnessService;
class ClipboardOwner;
}

struct DesktopSystem {
    WindowSystem& windows;
    WindowControl& control;
    ShellLauncher& shell;
    Utils::BrightnessService& brightness;
    const TrayWindowListLink& tray;
    Utils::ClipboardOwner& clipboard;
};

}  // namespace quorv
