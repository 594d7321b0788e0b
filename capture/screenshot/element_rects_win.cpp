#include "capture/screenshot/element_rects_win.h"

#include <wrl/client.h>

#include <optional>

#include "base/com_apartment_win.h"
#include "capture/screenshot/element_walk.h"
#include "capture/screenshot/window_candidates_win.h"
#include "lumo/platform/uia_api_win.h"

namespace quorv {

namespace {

using Microsoft::WRL::ComPtr;

// The control view of the automation tree as the walk's tree.
class UiaElementTree {
public:
    using Element = ComPtr<lumo::uia::IUIAutomationElement>;

    explicit UiaElementTree(lumo::uia::IUIAutomationTreeWalker* walker) : walker_(walker) {}

    Element FirstChild(const Element& element) {
        Element child;
        if (FAILED(walker_->GetFirstChildElement(element.Get(), child.GetAddressOf())))
            child.Reset();
        return child;
    }
    Element NextSibling(const Element& element) {
        Element next;
        if (FAILED(walker_->GetNextSiblingElement(element.Get(), next.GetAddressOf())))
            next.Reset();
        return next;
    }
    std::optional<bool> Offscreen(const Element& element) {
        BOOL offscreen = FALSE;
        if (FAILED(element->get_CurrentIsOffscreen(&offscreen)))
            return std::nullopt;
        return offscreen != FALSE;
    }
    std::optional<int> ControlType(const Element& element) {
        int type = 0;
        if (FAILED(element->get_CurrentControlType(&type)))
            return std::nullopt;
        return type;
    }
    std::optional<ScreenRect> Bounds(const Element& element) {
        RECT rect{};
        if (FAILED(element->get_CurrentBoundingRectangle(&rect)))
            return std::nullopt;
        return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
    }

private:
    lumo::uia::IUIAutomationTreeWalker* walker_;
};

// The window's frame on the virtual screen; nothing when it lies off screen.
std::optional<ScreenRect> ElementClip(HWND window) {
    RECT frame{};
    if (!WindowBoundsOnScreen(window, frame))
        return std::nullopt;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const ScreenRect screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return IntersectScreenRects({frame.left, frame.top, frame.right, frame.bottom}, screen);
}

std::vector<ScreenRect> WalkWindowElements(HWND window, const std::function<bool()>& stop) {
    ComPtr<lumo::uia::IUIAutomation> automation;
    if (FAILED(CoCreateInstance(lumo::uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                lumo::uia::kIidUIAutomation, reinterpret_cast<void**>(automation.GetAddressOf()))) ||
        !automation)
        return {};
    UiaElementTree::Element root;
    ComPtr<lumo::uia::IUIAutomationTreeWalker> walker;
    if (FAILED(automation->ElementFromHandle(window, root.GetAddressOf())) || !root ||
        FAILED(automation->get_ControlViewWalker(walker.GetAddressOf())) || !walker)
        return {};
    const std::optional<ScreenRect> clip = ElementClip(window);
    if (!clip)
        return {};
    UiaElementTree tree(walker.Get());
    return WalkElementRects(tree, root, *clip, ElementWalkLimits{}, base::SystemSteadyClock(), stop);
}

}  // namespace

std::vector<ScreenRect> CollectUiaElementRects(HWND window, const std::function<bool()>& stop) {
    if (window == nullptr || !IsWindow(window))
        return {};
    const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
    std::vector<ScreenRect> rects;
    try {
        rects = WalkWindowElements(window, stop);
    } catch (...) {
        rects.clear();  // an allocation failed: nothing is offered beyond the windows
    }
    return rects;
}

}  // namespace quorv
