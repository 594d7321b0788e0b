#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/recursive_mutex.h"
#include "lumo/core/batch_update_manager.h"
#include "lumo/core/context.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/geometry.h"
#include "lumo/core/pipeline_owner.h"
#include "lumo/core/reactive.h"
#include "lumo/core/semantics_tree.h"
#include "lumo/core/widget.h"
#include "lumo/core/window_options.h"

namespace lumo {

struct ContextMenuItem;
struct FrameTiming;

// The toolkit's abstract window: everything a window of widgets needs apart from the operating system. It
// owns the root widget and its pipeline, the focus manager and the pending-frame state, and routes input and
// accessibility requests to widgets. The platform window derives from it.
//
// Hand-off rule: an operation marked "hand-off" that is called off the render thread while the window's
// render thread runs is posted to that thread and returns at once.
class Window {
public:
    explicit Window(const WindowOptions& opts = {});
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Platform operations (base behaviour: a window without a platform).
    virtual void updateImePosition(float x, float y) {}
    virtual void cancelImeComposition() {}
    virtual void showContextMenuAtCursor(const std::vector<ContextMenuItem>& items,
                                         std::function<void(uint64_t)> onSelect) {}
    virtual void run() = 0;
    virtual void pumpMessages() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void show() {}
    virtual void hide() {}
    virtual bool setPosition(int x, int y) { return false; }
    virtual bool setBoundsAndRoot(int x, int y, int width, int height, std::shared_ptr<Widget> newRoot) {
        return false;
    }
    virtual bool setTopmost(bool) { return false; }
    virtual bool setNoActivate(bool) { return false; }
    virtual bool setClickThrough(bool) { return false; }
    virtual Point screenToLogical(Point p) const { return p; }
    virtual Point logicalToScreen(Point p) const { return p; }
    virtual void* nativeHandle() const { return nullptr; }
    virtual void startRenderThread() {}
    virtual void stopRenderThread() {}
    virtual bool isRenderThreadRunning() const { return false; }
    virtual float scaleFactor() const { return 1.0f; }
    virtual void setCursor(Cursor kind) {}
    virtual void syncPresentation(int width, int height) {}
    virtual bool usesRenderThread() const { return false; }
    virtual bool isRenderThread() const { return true; }
    // Runs the task (the base runs it at once on the calling thread).
    virtual void post(std::function<void()> task) { task(); }

    // Root, builds and frames.
    void setRootWidget(std::shared_ptr<Widget> newRoot);
    void rebuild();
    void scheduleBuild();                                                 // hand-off
    void requestRepaint(const Rect& rect, const char* source = nullptr);  // hand-off; empty rect: whole window
    void requestWidgetRepaint();                                          // hand-off
    void onSizeChanged(int width, int height);
    void updateDisplayMetrics(float displayScale, float textScale);  // hand-off
    // The manager whose batches this window's frames flush; its batches ask for a frame of the window.
    void setBatchUpdateManager(std::shared_ptr<BatchUpdateManager> manager);
    void setBuildFunction(std::function<std::shared_ptr<Widget>(Context&)> fn) { buildFunction = std::move(fn); }
    // Logical client size.
    Size logicalSize() const;
    // The theme this window's widgets read (the one handed in the options, else the window's own).
    Theme& theme() const { return *options.theme; }

    // Input routing (render thread).
    void dispatchMouseDown(float x, float y, int button, uint32_t modifiers, bool doubleClick = false);
    void dispatchMouseUp(float x, float y, int button, uint32_t modifiers);
    void dispatchMouseMove(float x, float y, uint32_t modifiers);
    // Whether the pointer's leaving the window now matters: a widget holds the pointer, or the hovered
    // widget or one around it answers the leave (Widget::answersPointerLeave).
    bool pointerLeaveMatters();
    void dispatchWheel(float x, float y, float deltaX, float deltaY, uint32_t modifiers);
    // Key press or release for the focused widget; an unhandled Tab moves the focus.
    void dispatchKey(int keyCode, int modifiers, bool down);
    void dispatchChar(uint32_t codePoint);
    void dispatchComposition();
    void releaseImeClient(Widget* field);
    // Activation change reported by the platform window: applyWindowActive, then onActivate when it changed.
    void setWindowActive(bool active);
    // Records the activation and tells the focused widget it gained or lost the focus; false when the
    // window already was in that state.
    bool applyWindowActive(bool active);
    // The focused widget when the window is active and it is alive inside the root.
    Widget* focusedWidget() const;

    // Accessibility.
    SemanticsTree updateSemantics();
    // hand-off: off the render thread the call waits (up to semanticActionTimeout) for the render thread's
    // answer and reports the real outcome; false when no answer comes in time.
    bool performSemanticAction(uint64_t widgetId, uint32_t action, const std::string& argument);

    std::vector<Subscription> subscriptions;
    WindowOptions options;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool running = false;
    std::shared_ptr<Widget> root;
    PipelineOwner pipelineOwner;
    FocusManager focusManager;
    std::weak_ptr<Widget> imeClient;
    bool imeComposing = false;
    Context context;
    float displayScale = 1.0f;
    float textScale = 1.0f;
    std::function<std::shared_ptr<Widget>(Context&)> buildFunction;
    uint8_t pendingFrame = 1;
    Rect dirtyRect;
    bool widgetDirty = false;
    uint64_t repaintRequests = 1;
    std::shared_ptr<BatchUpdateManager> batchUpdateManager;
    base::RecursiveMutex frameMutex;
    std::function<bool()> onClose;
    std::mutex resizeMutex;
    int32_t pendingResizeWidth = 0;
    int32_t pendingResizeHeight = 0;
    bool resizeTaskPosted = false;
    std::function<void(int, int)> onResize;
    std::function<void(bool)> onActivate;
    std::function<void()> onFrame;
    std::function<void(const FrameTiming&)> onFrameStatistics;
    std::chrono::milliseconds semanticActionTimeout{2000};

protected:
    // Resizes the drawing surface, when the platform has one.
    virtual void resizeSurface(int width, int height) {}
    // True when the call must be posted to the render thread.
    bool mustHandOff() const { return usesRenderThread() && isRenderThreadRunning() && !isRenderThread(); }

public:
    // The widget under a window point (the painted tree's hit test); null when none.
    Widget* hitTestRoot(float x, float y);
    // True when the widget lies in the root's subtree.
    bool insideRoot(const Widget* w) const;

private:
    bool performSemanticActionHere(uint64_t widgetId, uint32_t action, const std::string& argument);
};

// Depth-first search by widget id.
Widget* findWidgetById(Widget* subtree, uint64_t id);

}  // namespace lumo
