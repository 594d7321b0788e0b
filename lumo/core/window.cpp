#include "lumo/core/window.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "lumo/core/animation.h"
#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"

namespace lumo {

namespace {

std::atomic<uint64_t> invalidateCounter{0};

bool chainUsable(Widget* w) {
    for (std::shared_ptr<Widget> cur = w->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isVisible() || !cur->isEnabled())
            return false;
    }
    return true;
}

bool renderDebug() {
    return getLogger("render")->should_log(spdlog::level::debug);
}

}  // namespace

Widget* findWidgetById(Widget* subtree, uint64_t id) {
    if (!subtree)
        return nullptr;
    if (subtree->id() == id)
        return subtree;
    Widget* found = nullptr;
    subtree->forEachChild([&](const std::shared_ptr<Widget>& c) {
        if (!found)
            found = findWidgetById(c.get(), id);
    });
    return found;
}

Window::Window(const WindowOptions& opts)
    : options(opts),
      clientWidth(opts.width),
      clientHeight(opts.height),
      batchUpdateManager(std::make_shared<BatchUpdateManager>()) {
    if (!options.theme)
        options.theme = std::make_shared<Theme>();
    if (!options.frameRequests)
        options.frameRequests = std::make_shared<FrameRequests>();
    if (!options.animations)
        options.animations = std::make_shared<AnimationTicker>(options.frameRequests);
    context.setWindow(this);
    setBatchUpdateManager(batchUpdateManager);
}

Window::~Window() {
    options.animations->forgetOwner(this);
    subscriptions.clear();
    if (root)
        root->attach(nullptr);
    pipelineOwner.setRoot(nullptr);
    root.reset();
    context.cancelBuildSubscriptions();
    *context.windowCell = nullptr;
    context.window = nullptr;
}

Size Window::logicalSize() const {
    const float s = std::max(0.01f, scaleFactor());
    return {static_cast<float>(clientWidth) / s, static_cast<float>(clientHeight) / s};
}

bool Window::insideRoot(const Widget* w) const {
    return w && root && isInSubtree(root.get(), w);
}

// ---- root, builds, repaint requests ----

void Window::setRootWidget(std::shared_ptr<Widget> newRoot) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    std::shared_ptr<Widget> previous = root;
    if (newRoot)
        newRoot->attach(this);
    pipelineOwner.setRoot(newRoot);
    root = pipelineOwner.rootElement ? pipelineOwner.rootElement->widget : nullptr;
    if (previous && previous != root)
        previous->attach(nullptr);
    if (root) {
        root->attach(this);
        const Size size = logicalSize();
        pipelineOwner.beginFrame(size.width, size.height);

        FocusManager& fm = focusManager;
        if (fm.focusKey.hash != 0) {
            std::shared_ptr<Widget> focused = fm.focused.lock();
            if (!focused || focused->key().hash != fm.focusKey.hash || !insideRoot(focused.get())) {
                Widget* candidate = findWidgetByKey(root.get(), fm.focusKey.hash);
                if (candidate && !(candidate->interaction().focusable && chainUsable(candidate)))
                    candidate = nullptr;
                fm.requestFocus(candidate);
            }
        }
        // Capture and hover are re-found like the focus: the replaced tree is still alive here (the previous
        // root is held until the end of this call), so "not inside the new root" must count as gone too.
        if (fm.captureKey.hash != 0) {
            std::shared_ptr<Widget> captured = fm.captured.lock();
            if (!captured || captured->key().hash != fm.captureKey.hash || !insideRoot(captured.get())) {
                if (Widget* found = findWidgetByKey(root.get(), fm.captureKey.hash)) {
                    fm.captured = found->shared_from_this();
                } else {
                    fm.releasePointerCapture();
                }
            }
        }
        if (fm.hoverKey.hash != 0) {
            std::shared_ptr<Widget> hovered = fm.hoverTarget.lock();
            if (!hovered || hovered->key().hash != fm.hoverKey.hash || !insideRoot(hovered.get())) {
                if (Widget* found = findWidgetByKey(root.get(), fm.hoverKey.hash)) {
                    fm.hoverTarget = found->shared_from_this();
                } else {
                    fm.hoverTarget.reset();
                    fm.hoverKey = {};
                }
            }
        }
    } else {
        focusManager.requestFocus(nullptr);
    }
    requestRepaint({0, 0, 0, 0}, "Window::setRootWidget");
}

void Window::rebuild() {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (!buildFunction)
        return;
    context.cancelBuildSubscriptions();
    context.prepareBuild(root.get());
    ReadList reads;
    ReadList* previous = setCurrentReadTracker(&reads);
    std::shared_ptr<Widget> built;
    try {
        built = buildFunction(context);
    } catch (...) {
        setCurrentReadTracker(previous);
        throw;
    }
    setCurrentReadTracker(previous);
    std::vector<Subscription> subs;
    for (const ReadRecord& r : reads) {
        std::weak_ptr<RefBase> weak = r.value;
        const uint64_t version = r.version;
        subs.push_back(r.value->listenChanges([this, weak, version] {
            auto value = weak.lock();
            if (value && value->version != version)
                scheduleBuild();
        }));
    }
    subscriptions = std::move(subs);
    if (built)
        setRootWidget(built);
}

void Window::scheduleBuild() {
    if (mustHandOff()) {
        post([this] { scheduleBuild(); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    pendingFrame = 2;
}

void Window::requestRepaint(const Rect& rect, const char* source) {
    if (mustHandOff()) {
        std::string copied = source ? source : "";
        post([this, rect, copied] { requestRepaint(rect, copied.empty() ? nullptr : copied.c_str()); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    const bool full = rect.isEmpty();
    const bool debug = renderDebug();
    if (source && debug) {
        getLogger("render")->debug("[Render] invalidate#{} mode={} source={}", ++invalidateCounter,
                                   full ? "full" : "rect", source);
    }
    const Size area = logicalSize();
    if (full) {
        dirtyRect = {0, 0, area.width, area.height};
        pendingFrame = std::max<uint8_t>(pendingFrame, 1);
        ++repaintRequests;
        if (debug)
            getLogger("render")->debug("[Render] requestRepaint full {}x{}", clientWidth, clientHeight);
        return;
    }
    const Rect clipped{std::max(rect.left, 0.0f), std::max(rect.top, 0.0f), std::min(rect.right, area.width),
                       std::min(rect.bottom, area.height)};
    if (clipped.isEmpty())
        return;
    if (dirtyRect.isEmpty()) {
        dirtyRect = clipped;
    } else {
        dirtyRect = dirtyRect.united(clipped).intersected({0, 0, area.width, area.height});
    }
    pendingFrame = std::max<uint8_t>(pendingFrame, 1);
    ++repaintRequests;
    if (debug) {
        getLogger("render")->debug("[Render] requestRepaint rect in=({},{}-{},{}), dirty=({},{}-{},{})", rect.left,
                                   rect.top, rect.right, rect.bottom, dirtyRect.left, dirtyRect.top, dirtyRect.right,
                                   dirtyRect.bottom);
    }
}

void Window::requestWidgetRepaint() {
    if (mustHandOff()) {
        post([this] { requestWidgetRepaint(); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    widgetDirty = true;
    pendingFrame = std::max<uint8_t>(pendingFrame, 1);
    ++repaintRequests;
}

void Window::onSizeChanged(int width, int height) {
    if (width < 1 || height < 1)
        return;
    if (mustHandOff()) {
        bool postTask = false;
        {
            std::lock_guard<std::mutex> lock(resizeMutex);
            pendingResizeWidth = width;
            pendingResizeHeight = height;
            if (!resizeTaskPosted) {
                resizeTaskPosted = true;
                postTask = true;
            }
        }
        if (postTask) {
            post([this] {
                int w = 0, h = 0;
                {
                    std::lock_guard<std::mutex> lock(resizeMutex);
                    w = pendingResizeWidth;
                    h = pendingResizeHeight;
                    resizeTaskPosted = false;
                }
                onSizeChanged(w, h);
            });
        }
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (width == clientWidth && height == clientHeight)
        return;
    getLogger("window")->debug("[Window] onSizeChanged: {}x{}", width, height);
    clientWidth = width;
    clientHeight = height;
    resizeSurface(width, height);
    scheduleBuild();
    if (onResize)
        onResize(width, height);
    requestRepaint({0, 0, 0, 0}, "Window::onSizeChanged");
}

void Window::updateDisplayMetrics(float newDisplayScale, float newTextScale) {
    if (mustHandOff()) {
        post([this, newDisplayScale, newTextScale] { updateDisplayMetrics(newDisplayScale, newTextScale); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    newDisplayScale = std::max(newDisplayScale, 0.01f);
    newTextScale = std::max(newTextScale, 0.01f);
    if (newDisplayScale == displayScale && newTextScale == textScale)
        return;
    displayScale = newDisplayScale;
    textScale = newTextScale;
    if (root) {
        root->markNeedsLayoutSubtree();
        root->markNeedsLayout();
    }
    scheduleBuild();
}

void Window::setBatchUpdateManager(std::shared_ptr<BatchUpdateManager> manager) {
    if (!manager)
        manager = std::make_shared<BatchUpdateManager>();
    // A batch asks for a frame of this window, whose frames flush it (the window is only the request's key,
    // so a manager that outlives the window asks for nothing harmful).
    if (manager != BatchUpdateManager::global())
        manager->setScheduler(
            [key = static_cast<const void*>(this), frames = options.frameRequests] { frames->requestFrameFor(key); });
    batchUpdateManager = manager;
    context.setBatchUpdateManager(manager);
}

// ---- input routing ----

Widget* Window::hitTestRoot(float x, float y) {
    if (!root || !pipelineOwner.renderObjectRoot)
        return nullptr;
    return pipelineOwner.renderObjectRoot->hitTest(x, y);
}

void Window::dispatchMouseDown(float x, float y, int button, uint32_t modifiers, bool doubleClick) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (focusManager.focusVisible) {
        focusManager.focusVisible = 0;
        Widget::markNeedsRepaintUpward(focusManager.focusedWidget());
    }
    MouseEvent press(kEventMouseDown, x, y, button, static_cast<int>(modifiers));
    if (button == kButtonPrimary)
        focusManager.flushPendingEvents();
    Widget* hitRaw = hitTestRoot(x, y);
    std::shared_ptr<Widget> hit = hitRaw ? hitRaw->shared_from_this() : nullptr;
    if (button == kButtonPrimary) {
        Widget* target = nullptr;
        for (std::shared_ptr<Widget> cur = hit; cur; cur = cur->parent()) {
            if (cur->interaction().focusable) {
                target = cur.get();
                break;
            }
        }
        focusManager.requestFocus(target);
    }
    if (!hit || !insideRoot(hit.get()))
        return;
    focusManager.setPointerCapture(hit.get());
    if (doubleClick) {
        MouseEvent dbl(kEventDoubleClick, x, y, button, static_cast<int>(modifiers));
        hit->onEvent(dbl);
        if (dbl.handled || !insideRoot(hit.get()))
            return;
    }
    hit->onEvent(press);
}

void Window::dispatchMouseUp(float x, float y, int button, uint32_t modifiers) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    MouseEvent release(kEventMouseUp, x, y, button, static_cast<int>(modifiers));
    std::shared_ptr<Widget> target;
    if (Widget* captured = focusManager.pointerCapture(); captured && insideRoot(captured)) {
        target = captured->shared_from_this();
    } else if (Widget* hit = hitTestRoot(x, y)) {
        target = hit->shared_from_this();
    }
    if (target)
        target->onEvent(release);
    focusManager.releasePointerCapture();
    if (button == kButtonPrimary)
        focusManager.flushPendingEvents();
}

void Window::dispatchMouseMove(float x, float y, uint32_t modifiers) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    MouseEvent move(kEventMouseMove, x, y, kButtonNone, static_cast<int>(modifiers));
    if (Widget* captured = focusManager.pointerCapture(); captured && insideRoot(captured)) {
        std::shared_ptr<Widget> keep = captured->shared_from_this();
        keep->onEvent(move);
        return;
    }
    Widget* hitRaw = hitTestRoot(x, y);
    std::shared_ptr<Widget> hit = hitRaw ? hitRaw->shared_from_this() : nullptr;
    focusManager.updateHover(hit.get());
    if (hit) {
        hit->onEvent(move);
        setCursor(hit->cursorKind());
    } else {
        setCursor(Cursor::arrow);
    }
}

bool Window::pointerLeaveMatters() {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    if (focusManager.pointerCapture())
        return true;
    Widget* hovered = focusManager.hoveredWidget();
    for (std::shared_ptr<Widget> w = hovered ? hovered->shared_from_this() : nullptr; w; w = w->parent()) {
        if (w->answersPointerLeave())
            return true;
    }
    return false;
}

void Window::dispatchWheel(float x, float y, float deltaX, float deltaY, uint32_t modifiers) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (focusManager.focusVisible) {
        focusManager.focusVisible = 0;
        Widget::markNeedsRepaintUpward(focusManager.focusedWidget());
    }
    Widget* hitRaw = hitTestRoot(x, y);
    if (!hitRaw)
        return;
    std::shared_ptr<Widget> hit = hitRaw->shared_from_this();
    WheelEvent wheel(x, y, deltaX, deltaY, static_cast<int>(modifiers));
    hit->onEvent(wheel);
}

void Window::dispatchKey(int keyCode, int modifiers, bool down) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (down && focusManager.focusVisible != 1) {
        focusManager.focusVisible = 1;
        Widget::markNeedsRepaintUpward(focusManager.focusedWidget());
    }
    KeyEvent key(down ? kEventKeyDown : kEventKeyUp, keyCode, modifiers);
    if (Widget* target = focusedWidget()) {
        std::shared_ptr<Widget> keep = target->shared_from_this();
        keep->onEvent(key);
    }
    if (down && keyCode == kKeyTab && !key.handled)
        focusManager.moveFocus(root.get(), (modifiers & kModShift) == 0);
}

void Window::dispatchChar(uint32_t codePoint) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    CharEvent ch(codePoint);
    if (Widget* target = focusedWidget()) {
        std::shared_ptr<Widget> keep = target->shared_from_this();
        keep->onEvent(ch);
    }
}

void Window::dispatchComposition() {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    imeComposing = true;
    imeClient.reset();
    CompositionEvent start(kEventCompositionStart, std::string(), 0);
    if (Widget* target = focusedWidget()) {
        std::shared_ptr<Widget> keep = target->shared_from_this();
        imeClient = keep;
        keep->onEvent(start);
    }
}

void Window::releaseImeClient(Widget* field) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    std::shared_ptr<Widget> client = imeClient.lock();
    if (client && client.get() != field)
        return;
    imeClient.reset();
    imeComposing = true;
    cancelImeComposition();
}

void Window::setWindowActive(bool active) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    if (applyWindowActive(active) && onActivate)
        onActivate(active);
}

bool Window::applyWindowActive(bool active) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    if (active == focusManager.windowActive)
        return false;
    focusManager.windowActive = active;
    if (Widget* focused = focusManager.focusedWidget()) {
        std::shared_ptr<Widget> keep = focused->shared_from_this();
        FocusEvent e(active ? kEventFocusGained : kEventFocusLost, nullptr);
        keep->onEvent(e);
        Widget::markNeedsRepaintUpward(keep.get());
    }
    return true;
}

Widget* Window::focusedWidget() const {
    if (!focusManager.windowActive)
        return nullptr;
    Widget* f = focusManager.focusedWidget();
    return insideRoot(f) ? f : nullptr;
}

// ---- accessibility ----

SemanticsTree Window::updateSemantics() {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    SemanticsTree tree;
    Widget* scope = focusManager.activeScope();
    if (!scope || !insideRoot(scope)) {
        tree.rebuild(root.get());
        return tree;
    }
    for (std::shared_ptr<Widget> cur = scope->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isVisible() || cur->semanticsRecord().hidden)
            return tree;
    }
    if (auto* focusScope = dynamic_cast<FocusScope*>(scope)) {
        std::shared_ptr<Widget> anchor = focusScope->anchor.lock();
        if (anchor && insideRoot(anchor.get())) {
            // A popover is presented as the last child of its anchor; the rest of the window is left out.
            tree.rebuild(anchor.get());
            std::shared_ptr<SemanticsNode> scopeNode = buildSemanticsTree(scope);
            if (tree.root && scopeNode && !tree.nodesById.count(scopeNode->id)) {
                tree.root->children.push_back(scopeNode);
                tree.indexNodes(scopeNode, tree.root->id);
            }
            return tree;
        }
    }
    tree.rebuild(scope);
    return tree;
}

bool Window::performSemanticAction(uint64_t widgetId, uint32_t action, const std::string& argument) {
    if (mustHandOff()) {
        // Wait, with a bound, for the render thread's answer so the caller learns the real outcome.
        auto promise = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = promise->get_future();
        post([this, promise, widgetId, action, argument] {
            try {
                promise->set_value(performSemanticActionHere(widgetId, action, argument));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        if (answer.wait_for(semanticActionTimeout) != std::future_status::ready)
            return false;
        try {
            return answer.get();
        } catch (...) {
            return false;
        }
    }
    return performSemanticActionHere(widgetId, action, argument);
}

bool Window::performSemanticActionHere(uint64_t widgetId, uint32_t action, const std::string& argument) {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations, options.clock);
    SemanticsTree tree = updateSemantics();
    std::shared_ptr<SemanticsNode> node = tree.nodeById(widgetId);
    if (!node || !node->semantics.enabled)
        return false;
    uint64_t targetId = widgetId;
    if (action == static_cast<uint32_t>(SemanticAction::ScrollTextRangeIntoView) && node->textOwnerId != 0) {
        targetId = node->textOwnerId;
    } else if (auto it = node->actionTargets.find(action); it != node->actionTargets.end()) {
        targetId = it->second;
    }
    Widget* target = findWidgetById(root.get(), targetId);
    if (!target)
        return false;
    for (std::shared_ptr<Widget> cur = target->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isEnabled() || !cur->isVisible() || cur->semanticsRecord().hidden)
            return false;
    }
    return target->handleSemanticAction(static_cast<SemanticAction>(action), argument);
}

}  // namespace lumo
