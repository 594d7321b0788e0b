#include "lumo/core/application.h"

#include "lumo/core/animation.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"

namespace lumo {

Application::Application()
    : theme_(std::make_shared<Theme>()),
      frameRequests_(std::make_shared<FrameRequests>()),
      animations_(std::make_shared<AnimationTicker>(frameRequests_)) {
    // Every render thread flushes the process-wide batch: a value of it wakes them all.
    BatchUpdateManager::global()->setScheduler([frames = std::weak_ptr<FrameRequests>(frameRequests_)] {
        if (auto alive = frames.lock())
            alive->requestFrameFor(nullptr);
    });
}

Application::~Application() {
    if (threadUndo_)
        threadUndo_();
    windows.clear();
    batchUpdateManagers.clear();
    if (cacheClearer_)
        cacheClearer_();
    rendererLease.reset();
}

bool Application::init() {
    const std::string path = logFilePath();
    getLogger("app")->info("Application init. logFile={}", path.empty() ? std::string("<disabled>") : path);
    if (rendererLease)
        return true;
    std::shared_ptr<void> lease = leaseProvider_ ? leaseProvider_() : nullptr;
    if (!lease)
        return false;
    rendererLease = std::move(lease);
    if (threadSetUp_)
        threadUndo_ = threadSetUp_();
    return true;
}

Window* Application::createWindow(const WindowOptions& options) {
    if (!windowFactory_)
        return nullptr;
    WindowOptions shared = options;
    if (!shared.theme)
        shared.theme = theme_;
    shareFrames(shared);
    std::unique_ptr<Window> window = windowFactory_(shared);
    if (!window)
        return nullptr;
    auto manager = std::make_shared<BatchUpdateManager>();
    window->setBatchUpdateManager(manager);
    Window* raw = window.get();
    windows.push_back(std::move(window));
    batchUpdateManagers.push_back(std::move(manager));
    return raw;
}

void Application::shareFrames(WindowOptions& options) {
    options.application = this;
    options.frameRequests = frameRequests_;
    options.animations = animations_;
    if (!options.clipboard)
        options.clipboard = clipboard_;
}

void Application::releaseWindow(Window* window) {
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].get() != window)
            continue;
        std::unique_ptr<Window> doomed = std::move(windows[i]);
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
        std::erase(batchUpdateManagers, doomed->batchUpdateManager);
        return;
    }
}

}  // namespace lumo
