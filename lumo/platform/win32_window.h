#pragma once
// The toolkit's native window: a top-level window of the class "LUMOWindow" that shows a widget tree drawn by
// its own render thread. The window procedure runs on the thread that created the window (its UI thread) and
// turns input into tasks for the render thread. This header is portable: handles are kept as void*.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "lumo/core/window.h"
#include "lumo/platform/context_menu.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/input_translation.h"
#include "lumo/platform/message_dispatcher.h"

namespace lumo {

class Application;
class RenderThread;
class Surface;
class WindowProvider;

class Win32Window : public Window {
public:
    using Task = std::function<void()>;

    // A new window; returned even when the native window could not be made (isOpen() is false then).
    static std::unique_ptr<Win32Window> create(const WindowOptions& options);

    explicit Win32Window(const WindowOptions& options);
    ~Win32Window() override;

    // Window operations.
    void updateImePosition(float x, float y) override;
    void cancelImeComposition() override;
    // The pop-up menu at the pointer (context_menu.h); callable from any thread, one menu open per process.
    // onSelect runs once on this window's render thread with the chosen index, or never.
    void showContextMenuAtCursor(const std::vector<ContextMenuItem>& items,
                                 std::function<void(uint64_t)> onSelect) override;
    void run() override;
    void pumpMessages() override { pumpMessagesCounted(); }
    // Dispatches the waiting messages, then runs the queued UI tasks; returns how many tasks ran.
    size_t pumpMessagesCounted();
    void close() override;
    bool isOpen() const override;
    void show() override;
    void hide() override;
    bool setPosition(int x, int y) override;
    bool setBoundsAndRoot(int x, int y, int width, int height, std::shared_ptr<Widget> newRoot) override;
    // Puts the tree in place of the window's tree while no render thread runs (none, or one paused): the
    // queued frame tasks run first, against the old tree. Nothing is drawn here; the render thread draws the
    // new tree once it goes on. False (nothing done) off the UI thread, with a running render thread, a
    // closed window or no tree.
    bool replaceRoot(std::shared_ptr<Widget> newRoot);
    bool setTopmost(bool on) override;
    bool setNoActivate(bool on) override;
    bool setClickThrough(bool on) override;
    Point screenToLogical(Point p) const override;
    Point logicalToScreen(Point p) const override;
    void* nativeHandle() const override { return hwnd_; }
    void startRenderThread() override;
    void stopRenderThread() override;
    // Holds the render thread between frames without ending it (render_thread.h): it keeps its caches,
    // and until startRenderThread() lets it go on the window counts as without a running render thread,
    // so the UI thread works on the tree and draws itself. Nothing when no render thread runs.
    void pauseRenderThread();
    // Whether the window has a render thread that is paused.
    bool isRenderThreadPaused() const;
    bool isRenderThreadRunning() const override;
    float scaleFactor() const override { return scale_; }
    void setCursor(Cursor kind) override;
    void syncPresentation(int width, int height) override;
    bool usesRenderThread() const override { return true; }
    bool isRenderThread() const override;
    void post(std::function<void()> task) override { postToRenderThread(std::move(task)); }

    // Task dispatch; callable from any thread. A frame task wakes the render thread.
    void postToUiThread(Task task);
    void postToRenderThread(Task task);
    size_t runUiTasks();
    size_t runFrameTasks();

    // One frame on the calling thread (the render thread, or the UI thread while none runs).
    FrameOutcome onRender();

    Surface* surface() const { return surface_.get(); }
    Cursor cursorKind() const { return cursorKind_; }
    const std::shared_ptr<Win32MessageDispatcher>& dispatcher() const { return dispatcher_; }
    uint32_t uiThreadId() const { return uiThreadId_; }
    // The label the window's log lines carry.
    const std::string& tag() const { return tag_; }
    // Names the window in log lines and its render thread (its title unless set); set before the render thread
    // starts.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // The render thread's pacing record, or null before the first start.
    RenderThread* renderThreadRecord() const { return renderThread_.get(); }

    // The window's message map; `handled` false sends the message on to default processing.
    intptr_t processMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled);

    // The window's UI Automation element (null when the native window could not be made).
    WindowProvider* automationElement() const { return automation_; }
    // Raises the UI Automation events of what changed since the last rendered frame.
    void raiseAutomationEvents();
    // Has screen readers read the text now (WindowProvider::announce); false when it could not be raised.
    bool announce(const std::string& text, const std::string& activityId);

    // Render thread id bookkeeping (written by the render thread).
    void setRenderThreadId(uint32_t id) { renderThreadId_.store(id); }

protected:
    void resizeSurface(int width, int height) override;

private:
    friend class RenderThread;
    friend class Win32WindowTestApi;
    void createNativeWindow();
    // Frees the surface while the native window still exists (its device context and composition target
    // are still valid); the render thread has stopped.
    void releaseSurface();
    void onSize(int width, int height);
    void onMouseMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    void onMouseWheel(uintptr_t wParam, intptr_t lParam);
    void onMouseLeave();
    // Render thread, after the pointer moved: records whether its leaving the window matters now and, when
    // that changed, has the UI thread start or stop asking for WM_MOUSELEAVE. Wine polls the pointer while
    // the leave is asked for, so a pointer resting over plain parts of the window asks for nothing.
    void noteWhetherLeaveMatters();
    // UI thread: asks for WM_MOUSELEAVE, or cancels the request, as the render thread last decided.
    void followLeaveTracking();
    void onCaptureChanged(intptr_t lParam);
    bool onKey(unsigned message, uintptr_t wParam);
    void onChar(uint16_t unit);
    bool onImeComposition(intptr_t lParam);
    void handleActivate(bool active);
    void onDpiChanged(unsigned dpi, const void* suggestedRect);
    bool onGetMinMaxInfo(void* info);
    void dropPendingMove() { pendingMove_.reset(); }
    void swapRoot(std::shared_ptr<Widget> newRoot);
    bool onUiThread() const;
    bool forcesFullFrames() const {
        return options.composited || (options.transparent && !options.partialFramesWhenTransparent);
    }

    void* hwnd_ = nullptr;
    void* instance_ = nullptr;
    float scale_ = 1.0f;
    uint32_t uiThreadId_ = 0;
    std::atomic<uint32_t> renderThreadId_{0};
    std::atomic<bool> open_{false};
    std::string tag_;
    std::unique_ptr<Surface> surface_;
    std::shared_ptr<Win32MessageDispatcher> dispatcher_;
    std::unique_ptr<RenderThread> renderThread_;
    WindowProvider* automation_ = nullptr;  // one reference, released when the window goes
    std::atomic<Cursor> cursorKind_{Cursor::arrow};
    FrameDamageState damageState_;

    // Presentation synchronisation of resizes.
    std::mutex presentMutex_;
    std::condition_variable presentCondition_;
    int pendingPresentWidth_ = 0;
    int pendingPresentHeight_ = 0;
    uint64_t pendingPresentSerial_ = 0;
    uint64_t presentedSerial_ = 0;
    bool synchronousResize_ = false;
    bool resizeFailed_ = false;
    // A frame was drawn on the UI thread (shown or resized while no render thread ran): its texts and shadows
    // went into that thread's render caches, which outlive the window unless emptied when it goes or hides.
    bool drewOnUiThread_ = false;
    // Empties the UI thread's render caches when this window's frames filled them.
    void releaseUiThreadRenderCaches();

    // Input state.
    MouseButtons buttons_;
    int keyModifiers_ = 0;
    SurrogateJoiner surrogates_;
    ImeResultEcho imeResultChars_;
    bool trackingLeave_ = false;        // UI thread: WM_MOUSELEAVE is asked for
    std::atomic<bool> leaveMatters_{false};  // written by the render thread
    std::shared_ptr<CoalescedPointerMove> pendingMove_;
};

// Makes the application create Win32Window objects and hold the renderer lease (call once at start-up).
void installPlatformApplication(Application& app);

}  // namespace lumo
