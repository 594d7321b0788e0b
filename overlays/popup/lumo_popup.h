#pragma once
// The holder of a native frame's toolkit window. It creates the window with the options the frame needs,
// accepts it only on a presenter that can show a frameless popup (GPU, or the toolkit's layered
// presenter where composition is missing), tags the window and its owner with the frame's role, turns the
// window's close request into WM_CLOSE to the owner, and destroys or trims the window again. Its windows are
// made by the toolkit application it is handed, which outlives the holder. UI thread.

#include <memory>
#include <optional>
#include <string>

#include "input/hooks/window_role.h"
#include "overlays/popup/popup_presenter.h"

namespace lumo {
class Window;
class Win32Window;
class BatchUpdateManager;
}  // namespace lumo

namespace quorv {

class LumoPopupTestApi;
class ToolkitApplication;

class LumoPopup {
public:
    explicit LumoPopup(ToolkitApplication& toolkit);
    ~LumoPopup();
    LumoPopup(const LumoPopup&) = delete;
    LumoPopup& operator=(const LumoPopup&) = delete;

    // Physical screen pixels.
    struct Bounds {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // Overlays and popups: topmost, frameless, transparent; noActivate also makes the window click-through.
    // They are placed by screen coordinates, so a DPI change keeps their bounds. Created at `initial` when
    // given (a window that spans the screens starts there, not on the primary monitor).
    // Throws std::runtime_error when the window cannot be had; the holder is empty then.
    lumo::Window* Create(void* owner, WindowRole role, bool noActivate, unsigned int maxFrameRate,
                         std::optional<Bounds> initial = std::nullopt);
    // The settings window (1240 x 860 unless created at `initial`, at least 1000 x 640) and the image editor:
    // taskbar windows without an owner.
    lumo::Window* CreateSettings(void* owner, const std::string& title, std::optional<Bounds> initial = std::nullopt);
    lumo::Window* CreateEditor(void* owner, const std::string& title);

    // Stops the render thread and deletes the window; nothing on an empty holder.
    void Destroy();
    // Hides the window, stops its render thread, runs its queued UI tasks and releases its idle
    // resources; the window stays. Nothing on an empty holder.
    void TrimIdleResources();

    lumo::Win32Window* Window() const { return window_.get(); }
    void* NativeWindow() const;
    PopupPresenter Presenter() const { return presenter_; }

private:
    friend class LumoPopupTestApi;
    enum class Kind { Popup, Settings, Editor };

    lumo::Window* Open(void* owner, Kind kind, WindowRole role, const std::string& title);

    ToolkitApplication& toolkit_;
    std::unique_ptr<lumo::Win32Window> window_;
    std::shared_ptr<lumo::BatchUpdateManager> batchUpdates_;
    PopupPresenter presenter_ = PopupPresenter::None;
    // What the creations take the surface's presenter as instead of its own (tests).
    std::optional<PopupPresenter> forcedPresenter_;
};

}  // namespace quorv
