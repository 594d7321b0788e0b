#pragma once
// The program's one clipboard owner: a message-only window on the UI thread. Every clipboard write opens
// the clipboard with it, so that emptying the clipboard gives it an owner (with no owner, the system may
// refuse the data placed afterwards). The program owns one and hands it to the clipboard's writers.

#include <atomic>

namespace quorv {
class UiPoster;
}

namespace quorv::Utils {

class ClipboardOwner {
public:
    // ui: the UI thread the window is made on (it outlives the owner).
    explicit ClipboardOwner(const UiPoster& ui) : ui_(ui) {}
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // The owner window (an HWND), made on first use on the UI thread. Null on other threads until the UI
    // thread has made it (a window of a thread that pumps no messages would block other programs), and
    // always in the native build.
    void* Window();

private:
    const UiPoster& ui_;
    std::atomic<void*> window_{nullptr};
};

}  // namespace quorv::Utils
