#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "lumo/core/batch_update_manager.h"
#include "lumo/core/window.h"
#include "lumo/core/window_options.h"

namespace lumo {

class AnimationTicker;
class Clipboard;
class FrameRequests;

// The toolkit's application, owned by whoever runs the toolkit: prepares the process for toolkit windows and
// owns the windows it makes.
class Application {
public:
    // Makes a native window from options; null on failure. Installed by the platform layer.
    using WindowFactory = std::function<std::unique_ptr<Window>(const WindowOptions&)>;
    // Acquires the shared lease on the vector renderer; null when none can be had. Installed by the platform.
    using LeaseProvider = std::function<std::shared_ptr<void>()>;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // True when the application is ready (logging set up, renderer lease held, the thread set up once).
    bool init();
    // Null when the platform fails to create the window; the application owns the result. A window made
    // without a theme of its own reads the application's; the window knows the application that made it.
    Window* createWindow(const WindowOptions& options);
    // What a window the platform makes outside createWindow shares with the application's windows: the
    // application itself, its frame requests, its animations and its clipboard; the window's theme stays as
    // the options say.
    void shareFrames(WindowOptions& options);
    // Frees a window made by createWindow (and its update manager); nothing for one not in the list. Not for
    // a window whose procedure is running.
    void releaseWindow(Window* window);

    void setWindowFactory(WindowFactory factory) { windowFactory_ = std::move(factory); }
    void setLeaseProvider(LeaseProvider provider) { leaseProvider_ = std::move(provider); }
    // The clipboard of the windows it makes from now on (null: none); whoever runs the toolkit installs it.
    void setClipboard(std::shared_ptr<Clipboard> clipboard) { clipboard_ = std::move(clipboard); }
    // Called by the destructor to empty the process-wide image cache; installed by the platform layer.
    void setCacheClearer(std::function<void()> clearer) { cacheClearer_ = std::move(clearer); }
    // Prepares the thread that initialises the application for the platform's services (COM where
    // there is COM) and returns what undoes it, which the destructor calls. Installed by the platform.
    using ThreadSetUp = std::function<std::function<void()>()>;
    void setThreadSetUp(ThreadSetUp setUp) { threadSetUp_ = std::move(setUp); }

    // The theme shared by the windows the application makes.
    Theme& theme() const { return *theme_; }
    // Where the render threads of its windows attach and frames are asked of them; it also wakes them for
    // the process-wide value batch while the application lives (frame_request.h).
    FrameRequests& frameRequests() const { return *frameRequests_; }
    // The running animations of its windows' widgets.
    AnimationTicker& animations() const { return *animations_; }

    // The native window of the context menu open now: one at a time across the application's windows.
    std::atomic<void*> openContextMenu{nullptr};

    std::shared_ptr<void> rendererLease;
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<BatchUpdateManager>> batchUpdateManagers;

private:
    std::shared_ptr<Theme> theme_;
    std::shared_ptr<FrameRequests> frameRequests_;
    std::shared_ptr<AnimationTicker> animations_;
    std::shared_ptr<Clipboard> clipboard_;
    WindowFactory windowFactory_;
    LeaseProvider leaseProvider_;
    std::function<void()> cacheClearer_;
    ThreadSetUp threadSetUp_;
    std::function<void()> threadUndo_;
};

}  // namespace lumo
