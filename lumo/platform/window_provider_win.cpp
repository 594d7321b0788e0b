#include "lumo/platform/window_provider_win.h"

#include <atomic>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/com_object_win.h"
#include "base/utf_conversion.h"
#include "lumo/core/widget.h"
#include "lumo/core/window.h"
#include "lumo/platform/automation_values.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/stub_probe_win.h"
#include "lumo/platform/text_pattern_win.h"

namespace lumo {

namespace {

HRESULT WINAPI raiseNoEvent(uia::IRawElementProviderSimple*, int) {
    return E_NOTIMPL;
}
HRESULT WINAPI raiseNoPropertyChange(uia::IRawElementProviderSimple*, int, VARIANT, VARIANT) {
    return E_NOTIMPL;
}
HRESULT WINAPI raiseNoStructureChange(uia::IRawElementProviderSimple*, int, int*, int) {
    return E_NOTIMPL;
}

using RaiseNotification = HRESULT(WINAPI*)(uia::IRawElementProviderSimple*, int, int, BSTR, BSTR);

// UiaRaiseNotificationEvent from the system's UIAutomationCore.dll: older systems (and Wine) lack it, or
// export it without implementing it.
RaiseNotification systemNotificationCall() {
    HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!core)
        return nullptr;
    static RaiseNotification found = nullptr;
    found = reinterpret_cast<RaiseNotification>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaRaiseNotificationEvent")));
    if (!found || !probeImplemented([] { found(nullptr, 4, 1, nullptr, nullptr); }))
        return nullptr;
    return found;
}

// The system's raise calls; each one the system exports without implementing it is left out.
AutomationEventCalls systemEventCalls() {
    AutomationEventCalls calls{&UiaRaiseAutomationEvent, &UiaRaiseAutomationPropertyChangedEvent,
                               &UiaRaiseStructureChangedEvent};
    if (!probeImplemented([] { UiaRaiseAutomationEvent(nullptr, uia::kLayoutInvalidatedEvent); }))
        calls.raiseEvent = &raiseNoEvent;
    if (!probeImplemented([] {
            VARIANT empty;
            VariantInit(&empty);
            UiaRaiseAutomationPropertyChangedEvent(nullptr, uia::kIsPasswordProperty, empty, empty);
        }))
        calls.raisePropertyChanged = &raiseNoPropertyChange;
    if (!probeImplemented(
            [] { UiaRaiseStructureChangedEvent(nullptr, uia::kStructureChildrenInvalidated, nullptr, 0); }))
        calls.raiseStructureChanged = &raiseNoStructureChange;
    calls.raiseNotification = systemNotificationCall();
    return calls;
}

}  // namespace

AutomationEventCalls& automationEventCalls() {
    static AutomationEventCalls calls = systemEventCalls();
    return calls;
}

// Holds the window of the root element for one call, so the window is not destroyed while the call runs.
// Taking a lease never waits: after detach() it simply finds no window.
class WindowLease {
public:
    explicit WindowLease(WindowProvider* root) : root_(root) {
        std::lock_guard<std::mutex> lock(root_->windowMutex_);
        window_ = root_->window_;
        if (window_)
            ++root_->activeCalls_;
    }
    ~WindowLease() {
        if (!window_)
            return;
        std::lock_guard<std::mutex> lock(root_->windowMutex_);
        if (--root_->activeCalls_ == 0)
            root_->callsDone_.notify_all();
    }
    WindowLease(const WindowLease&) = delete;
    WindowLease& operator=(const WindowLease&) = delete;
    Window* get() const { return window_; }

private:
    WindowProvider* root_;
    Window* window_ = nullptr;
};

namespace {

constexpr uint32_t kActionFocus = static_cast<uint32_t>(SemanticAction::Focus);
constexpr uint32_t kActionInvoke = static_cast<uint32_t>(SemanticAction::Invoke);
constexpr uint32_t kActionSetValue = static_cast<uint32_t>(SemanticAction::SetValue);
constexpr uint32_t kActionToggle = static_cast<uint32_t>(SemanticAction::Toggle);

VARIANT boolVariant(bool v) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_BOOL;
    out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}

VARIANT intVariant(int v) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

VARIANT doubleVariant(double v) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_R8;
    out.dblVal = v;
    return out;
}

BSTR newBstr(const std::string& utf8) {
    const std::u16string wide = base::Utf8ToUtf16(utf8);
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
}

HRESULT stringVariant(const std::string& utf8, VARIANT* out) {
    BSTR s = newBstr(utf8);
    if (!s)
        return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    out->bstrVal = s;
    return S_OK;
}

HWND handleOf(Window* window) {
    return window ? static_cast<HWND>(window->nativeHandle()) : nullptr;
}

// Pre-order search of a node's descendants for a grid item at (row, column), skipping nested grids.
std::shared_ptr<SemanticsNode> findGridItem(const SemanticsNode& node, int row, int column) {
    for (const auto& c : node.children) {
        const Semantics& s = c->semantics;
        if (s.isGridItem && s.gridRow == row && s.gridColumn == column)
            return c;
        if (s.isGrid)
            continue;
        if (auto found = findGridItem(*c, row, column))
            return found;
    }
    return nullptr;
}

void collectSelected(const SemanticsNode& node, std::vector<uint64_t>& ids) {
    for (const auto& c : node.children) {
        const Semantics& s = c->semantics;
        if (s.selectable && s.selected)
            ids.push_back(c->id);
        if (!s.isSelectionContainer)
            collectSelected(*c, ids);
    }
}

bool rangeValuesDiffer(double a, double b) {
    return std::isnan(a) || std::isnan(b) || a != b;
}

// The interface of each control pattern the elements offer.
struct PatternInterface {
    int pattern;
    const GUID* iid;
};
constexpr PatternInterface kPatternInterfaces[] = {
    {uia::kInvokePattern, &uia::kIidInvokeProvider},
    {uia::kSelectionPattern, &uia::kIidSelectionProvider},
    {uia::kValuePattern, &uia::kIidValueProvider},
    {uia::kRangeValuePattern, &uia::kIidRangeValueProvider},
    {uia::kExpandCollapsePattern, &uia::kIidExpandCollapseProvider},
    {uia::kGridPattern, &uia::kIidGridProvider},
    {uia::kGridItemPattern, &uia::kIidGridItemProvider},
    {uia::kSelectionItemPattern, &uia::kIidSelectionItemProvider},
    {uia::kTogglePattern, &uia::kIidToggleProvider},
};

// A node reader that answers one field of the record.
template <typename Out, typename Field>
auto fieldOf(Field Semantics::*field) {
    return [field](const SemanticsNode& n, Out* o) -> HRESULT {
        *o = static_cast<Out>(n.semantics.*field);
        return S_OK;
    };
}

}  // namespace

WindowProvider::WindowProvider(WindowProvider* root, uint64_t nodeId, Window* window)
    : root_(root ? root : this), rootHold_(root), nodeId_(nodeId), window_(window) {}

WindowProvider::~WindowProvider() = default;

WindowProvider* WindowProvider::createForWindow(Window* window) {
    return new WindowProvider(nullptr, 0, window);
}

void WindowProvider::detach() {
    std::unique_lock<std::mutex> lock(windowMutex_);
    window_ = nullptr;
    callsDone_.wait(lock, [this] { return activeCalls_ == 0; });
}

Microsoft::WRL::ComPtr<WindowProvider> WindowProvider::elementFor(uint64_t id) {
    if (id == 0)
        return Microsoft::WRL::ComPtr<WindowProvider>(root_);
    return base::AdoptReference(new WindowProvider(root_, id, nullptr));
}

std::shared_ptr<SemanticsNode> WindowProvider::lookUpNode(Window* window) const {
    if (!window || nodeId_ == 0)
        return nullptr;
    return window->updateSemantics().nodeById(nodeId_);
}

bool WindowProvider::perform(uint32_t action, const std::string& argument) {
    WindowLease lease(root_);
    return lease.get() && lease.get()->performSemanticAction(nodeId_, action, argument);
}

std::optional<TextLayoutSnapshot> WindowProvider::textSnapshot() {
    WindowLease lease(root_);
    Window* window = lease.get();
    HWND hwnd = handleOf(window);
    if (!window || nodeId_ == 0)
        return std::nullopt;
    std::optional<TextLayoutSnapshot> s;
    {
        std::lock_guard<std::recursive_mutex> lock(window->frameMutex);
        const auto node = lookUpNode(window);
        if (!node || !node->semantics.hasText)
            return std::nullopt;
        if (Widget* owner = findWidgetById(window->pipelineOwner.rootWidget(), node->textOwnerId))
            s = owner->textLayoutSnapshot();
    }
    POINT origin{0, 0};
    if (!s || !hwnd || !ClientToScreen(hwnd, &origin))
        return std::nullopt;
    const float scale = window->scaleFactor();
    const float ox = static_cast<float>(origin.x);
    const float oy = static_cast<float>(origin.y);
    s->origin = {s->origin.x * scale + ox, s->origin.y * scale + oy};
    s->xAxis = {s->xAxis.x * scale, s->xAxis.y * scale};
    s->yAxis = {s->yAxis.x * scale, s->yAxis.y * scale};
    Rect& clip = s->visibleBounds;
    clip = {clip.left * scale + ox, clip.top * scale + oy, clip.right * scale + ox, clip.bottom * scale + oy};
    return s;
}

HRESULT WindowProvider::textAction(uint32_t action, const std::string& argument) {
    WindowLease lease(root_);
    const auto node = lookUpNode(lease.get());
    if (!node)
        return uia::kElementNotAvailable;
    if (!node->semantics.enabled)
        return uia::kElementNotEnabled;
    return lease.get()->performSemanticAction(nodeId_, action, argument) ? S_OK : uia::kCorInvalidOperation;
}

HRESULT WindowProvider::textPatternProvider(IUnknown** out) {
    return base::Guarded([&]() -> HRESULT {
        {
            WindowLease lease(root_);
            const auto node = lookUpNode(lease.get());
            if (!node || !node->semantics.hasText)
                return S_OK;
        }
        auto context =
            std::make_shared<TextPatternContext>(static_cast<uia::IRawElementProviderSimple*>(this), root_, nodeId_);
        context->fetchSnapshot = [this] { return textSnapshot(); };
        context->setSelection = [this](size_t a, size_t b) {
            return textAction(static_cast<uint32_t>(SemanticAction::SelectTextRange),
                              std::to_string(a) + ":" + std::to_string(b));
        };
        context->scrollRangeIntoView = [this](size_t a, size_t b, bool alignToTop) {
            return textAction(static_cast<uint32_t>(SemanticAction::ScrollTextRangeIntoView),
                              std::to_string(a) + ":" + std::to_string(b) + (alignToTop ? ":1" : ":0"));
        };
        *out = createTextProvider(std::move(context));
        return S_OK;
    });
}

template <typename T, typename Read>
HRESULT WindowProvider::readNode(T* out, Read read) {
    if (!out)
        return E_INVALIDARG;
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        auto node = lookUpNode(lease.get());
        if (!node)
            return uia::kElementNotAvailable;
        return read(*node, out);
    });
}

// ---- IUnknown ----

HRESULT WindowProvider::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::kIidRawElementProviderSimple)) {
        *out = static_cast<uia::IRawElementProviderSimple*>(this);
    } else if (IsEqualIID(iid, uia::kIidRawElementProviderFragment)) {
        *out = static_cast<uia::IRawElementProviderFragment*>(this);
    } else if (IsEqualIID(iid, uia::kIidRawElementProviderFragmentRoot)) {
        if (nodeId_ == 0)
            *out = static_cast<uia::IRawElementProviderFragmentRoot*>(this);
    } else {
        HRESULT hr = base::Guarded([&]() -> HRESULT {
            WindowLease lease(root_);
            auto node = lookUpNode(lease.get());
            if (!node)
                return E_NOINTERFACE;
            const Semantics& s = node->semantics;
            if (IsEqualIID(iid, uia::kIidInvokeProvider) && (s.actions & kActionInvoke)) {
                *out = static_cast<uia::IInvokeProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidValueProvider) && (s.actions & kActionSetValue)) {
                *out = static_cast<uia::IValueProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidToggleProvider) && (s.actions & kActionToggle)) {
                *out = static_cast<uia::IToggleProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidRangeValueProvider) && s.hasRange) {
                *out = static_cast<uia::IRangeValueProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidSelectionProvider) && s.isSelectionContainer) {
                *out = static_cast<uia::ISelectionProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidSelectionItemProvider) && s.selectable) {
                *out = static_cast<uia::ISelectionItemProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidGridProvider) && s.isGrid) {
                *out = static_cast<uia::IGridProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidGridItemProvider) && s.isGridItem) {
                *out = static_cast<uia::IGridItemProvider*>(this);
            } else if (IsEqualIID(iid, uia::kIidExpandCollapseProvider) && s.expandable) {
                *out = static_cast<uia::IExpandCollapseProvider*>(this);
            }
            return S_OK;
        });
        if (FAILED(hr) && hr != E_NOINTERFACE)
            return hr;
    }
    if (!*out)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG WindowProvider::AddRef() {
    return ++refs_;
}

ULONG WindowProvider::Release() {
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// ---- IRawElementProviderSimple ----

HRESULT WindowProvider::get_ProviderOptions(int* options) {
    if (!options)
        return E_INVALIDARG;
    *options = uia::kProviderServerSide;
    return S_OK;
}

HRESULT WindowProvider::GetPatternProvider(int patternId, IUnknown** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (patternId == uia::kTextPattern)
        return textPatternProvider(out);
    const GUID* iid = nullptr;
    for (const PatternInterface& p : kPatternInterfaces) {
        if (p.pattern == patternId)
            iid = p.iid;
    }
    if (!iid)
        return S_OK;
    const HRESULT hr = QueryInterface(*iid, reinterpret_cast<void**>(out));
    return hr == E_NOINTERFACE ? S_OK : hr;
}

HRESULT WindowProvider::GetPropertyValue(int propertyId, VARIANT* out) {
    if (!out)
        return E_INVALIDARG;
    VariantInit(out);
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        if (nodeId_ == 0) {
            switch (propertyId) {
                case uia::kControlTypeProperty:
                    *out = intVariant(50032);
                    return S_OK;
                case uia::kNameProperty: {
                    std::u16string title;
                    if (HWND hwnd = handleOf(lease.get())) {
                        // Read without a message to the window's thread, which may be waiting for this call.
                        wchar_t buffer[512];
                        const int n = InternalGetWindowText(hwnd, buffer, 512);
                        title.assign(reinterpret_cast<const char16_t*>(buffer), n > 0 ? n : 0);
                    }
                    BSTR s = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(title.data()),
                                               static_cast<UINT>(title.size()));
                    if (!s)
                        return E_OUTOFMEMORY;
                    out->vt = VT_BSTR;
                    out->bstrVal = s;
                    return S_OK;
                }
                case uia::kFrameworkIdProperty:
                    return stringVariant(kAutomationFrameworkId, out);
                case uia::kIsEnabledProperty:
                case uia::kIsControlElementProperty:
                case uia::kIsContentElementProperty:
                    *out = boolVariant(true);
                    return S_OK;
                case uia::kHasKeyboardFocusProperty:
                case uia::kIsKeyboardFocusableProperty:
                case uia::kIsPasswordProperty:
                case uia::kIsExpandCollapsePatternAvailableProperty:
                case uia::kIsGridItemPatternAvailableProperty:
                case uia::kIsGridPatternAvailableProperty:
                case uia::kIsInvokePatternAvailableProperty:
                case uia::kIsRangeValuePatternAvailableProperty:
                case uia::kIsSelectionItemPatternAvailableProperty:
                case uia::kIsSelectionPatternAvailableProperty:
                case uia::kIsTextPatternAvailableProperty:
                case uia::kIsTogglePatternAvailableProperty:
                case uia::kIsValuePatternAvailableProperty:
                    *out = boolVariant(false);
                    return S_OK;
                default:
                    return S_OK;
            }
        }
        auto node = lookUpNode(lease.get());
        if (!node)
            return uia::kElementNotAvailable;
        const Semantics& s = node->semantics;
        switch (propertyId) {
            case uia::kControlTypeProperty:
                *out = intVariant(automationControlType(s.role));
                return S_OK;
            case uia::kNameProperty:
                return stringVariant(s.label, out);
            case uia::kHelpTextProperty:
                return stringVariant(s.description, out);
            case uia::kHasKeyboardFocusProperty:
                *out = boolVariant(s.focused);
                return S_OK;
            case uia::kIsKeyboardFocusableProperty:
                *out = boolVariant(s.actions & kActionFocus);
                return S_OK;
            case uia::kIsEnabledProperty:
                *out = boolVariant(s.enabled);
                return S_OK;
            case uia::kIsControlElementProperty:
                *out = boolVariant(isAutomationControlElement(s));
                return S_OK;
            case uia::kIsContentElementProperty:
                *out = boolVariant(isAutomationContentElement(s));
                return S_OK;
            case uia::kIsPasswordProperty:
                *out = boolVariant(s.obscured);
                return S_OK;
            case uia::kFrameworkIdProperty:
                return stringVariant(kAutomationFrameworkId, out);
            case uia::kIsExpandCollapsePatternAvailableProperty:
                *out = boolVariant(s.expandable);
                return S_OK;
            case uia::kIsGridItemPatternAvailableProperty:
                *out = boolVariant(s.isGridItem);
                return S_OK;
            case uia::kIsGridPatternAvailableProperty:
                *out = boolVariant(s.isGrid);
                return S_OK;
            case uia::kIsInvokePatternAvailableProperty:
                *out = boolVariant(s.actions & kActionInvoke);
                return S_OK;
            case uia::kIsRangeValuePatternAvailableProperty:
                *out = boolVariant(s.hasRange);
                return S_OK;
            case uia::kIsSelectionItemPatternAvailableProperty:
                *out = boolVariant(s.selectable);
                return S_OK;
            case uia::kIsSelectionPatternAvailableProperty:
                *out = boolVariant(s.isSelectionContainer);
                return S_OK;
            case uia::kIsTextPatternAvailableProperty:
                *out = boolVariant(s.hasText);
                return S_OK;
            case uia::kIsTogglePatternAvailableProperty:
                *out = boolVariant(s.actions & kActionToggle);
                return S_OK;
            case uia::kIsValuePatternAvailableProperty:
                *out = boolVariant(s.actions & kActionSetValue);
                return S_OK;
            default:
                return S_OK;
        }
    });
}

HRESULT WindowProvider::get_HostRawElementProvider(uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (nodeId_ != 0)
        return S_OK;
    HWND hwnd = nullptr;
    {
        WindowLease lease(root_);
        hwnd = handleOf(lease.get());
    }
    if (!hwnd)
        return uia::kElementNotAvailable;
    // Called without the lease: the system may need the window's thread, which may be waiting in detach().
    return UiaHostProviderFromHwnd(hwnd, out);
}

// ---- IRawElementProviderFragment ----

HRESULT WindowProvider::Navigate(int direction, uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        if (!lease.get())
            return uia::kElementNotAvailable;
        SemanticsTree tree = lease.get()->updateSemantics();
        std::shared_ptr<SemanticsNode> target;
        bool toWindow = false;
        if (nodeId_ == 0) {
            if (direction == uia::kNavigateFirstChild || direction == uia::kNavigateLastChild)
                target = tree.root;
        } else {
            auto node = tree.nodeById(nodeId_);
            if (!node)
                return uia::kElementNotAvailable;
            auto parent = tree.parentOf(nodeId_);
            switch (direction) {
                case uia::kNavigateParent:
                    if (parent)
                        target = parent;
                    else
                        toWindow = node == tree.root;
                    break;
                case uia::kNavigateFirstChild:
                    if (!node->children.empty())
                        target = node->children.front();
                    break;
                case uia::kNavigateLastChild:
                    if (!node->children.empty())
                        target = node->children.back();
                    break;
                case uia::kNavigateNextSibling:
                case uia::kNavigatePreviousSibling:
                    if (!parent)
                        break;
                    for (size_t i = 0; i < parent->children.size(); ++i) {
                        if (parent->children[i]->id != nodeId_)
                            continue;
                        if (direction == uia::kNavigateNextSibling && i + 1 < parent->children.size())
                            target = parent->children[i + 1];
                        if (direction == uia::kNavigatePreviousSibling && i > 0)
                            target = parent->children[i - 1];
                        break;
                    }
                    break;
                default:
                    break;
            }
        }
        if (toWindow)
            *out = static_cast<uia::IRawElementProviderFragment*>(elementFor(0).Detach());
        else if (target)
            *out = static_cast<uia::IRawElementProviderFragment*>(elementFor(target->id).Detach());
        return S_OK;
    });
}

HRESULT WindowProvider::GetRuntimeId(SAFEARRAY** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (nodeId_ == 0)
        return S_OK;  // UI Automation uses the host window's id
    const std::array<int32_t, 3> parts = automationRuntimeId(nodeId_);
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < 3; ++i) {
        LONG value = parts[static_cast<size_t>(i)];
        SafeArrayPutElement(array, &i, &value);
    }
    *out = array;
    return S_OK;
}

HRESULT WindowProvider::get_BoundingRectangle(uia::UiaRect* out) {
    if (!out)
        return E_INVALIDARG;
    *out = {0, 0, 0, 0};
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        HWND hwnd = handleOf(lease.get());
        if (!hwnd)
            return uia::kElementNotAvailable;
        if (nodeId_ == 0) {
            RECT r;
            if (!GetWindowRect(hwnd, &r))
                return uia::kElementNotAvailable;
            *out = {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
            return S_OK;
        }
        auto node = lookUpNode(lease.get());
        if (!node)
            return uia::kElementNotAvailable;
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        const ScreenRect r =
            automationScreenRect(node->bounds, lease.get()->scaleFactor(), {float(origin.x), float(origin.y)});
        *out = {r.left, r.top, r.width, r.height};
        return S_OK;
    });
}

HRESULT WindowProvider::GetEmbeddedFragmentRoots(SAFEARRAY** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
}

HRESULT WindowProvider::SetFocus() {
    return base::Guarded([&]() -> HRESULT {
        if (nodeId_ != 0)
            return perform(kActionFocus, "") ? S_OK : uia::kInvalidOperation;
        HWND hwnd = nullptr;
        {
            WindowLease lease(root_);
            if (!lease.get())
                return uia::kElementNotAvailable;
            hwnd = handleOf(lease.get());
        }
        if (hwnd)
            ::SetFocus(hwnd);  // without the lease, as for the host provider
        return S_OK;
    });
}

HRESULT WindowProvider::get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) {
    if (!out)
        return E_INVALIDARG;
    *out = static_cast<uia::IRawElementProviderFragmentRoot*>(Microsoft::WRL::ComPtr<WindowProvider>(root_).Detach());
    return S_OK;
}

// ---- IRawElementProviderFragmentRoot ----

HRESULT WindowProvider::ElementProviderFromPoint(double x, double y, uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        HWND hwnd = handleOf(lease.get());
        if (!hwnd)
            return uia::kElementNotAvailable;
        POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
        ScreenToClient(hwnd, &p);
        const float scale = lease.get()->scaleFactor();
        SemanticsTree tree = lease.get()->updateSemantics();
        auto hit = tree.hitTest(static_cast<float>(p.x) / scale, static_cast<float>(p.y) / scale);
        *out = static_cast<uia::IRawElementProviderFragment*>(elementFor(hit ? hit->id : 0).Detach());
        return S_OK;
    });
}

HRESULT WindowProvider::GetFocus(uia::IRawElementProviderFragment** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        if (!lease.get())
            return uia::kElementNotAvailable;
        SemanticsTree tree = lease.get()->updateSemantics();
        for (const auto& [id, node] : tree.nodesById) {
            if (node->semantics.focused) {
                *out = static_cast<uia::IRawElementProviderFragment*>(elementFor(id).Detach());
                break;
            }
        }
        return S_OK;
    });
}

// ---- Invoke, Value, Toggle ----

HRESULT WindowProvider::Invoke() {
    return base::Guarded([&]() -> HRESULT { return perform(kActionInvoke, "") ? S_OK : uia::kInvalidOperation; });
}

HRESULT WindowProvider::SetValue(LPCWSTR value) {
    return base::Guarded([&]() -> HRESULT {
        const std::string text = value ? base::Utf16ToUtf8(reinterpret_cast<const char16_t*>(value)) : std::string();
        return perform(kActionSetValue, text) ? S_OK : uia::kInvalidOperation;
    });
}

HRESULT WindowProvider::get_Value(BSTR* out) {
    if (out)
        *out = nullptr;
    return readNode(out, [](const SemanticsNode& n, BSTR* o) -> HRESULT {
        if (n.semantics.obscured)
            return E_ACCESSDENIED;
        *o = newBstr(n.semantics.value);
        return *o ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT WindowProvider::get_IsReadOnly(BOOL* out) {
    if (!out)
        return E_INVALIDARG;
    *out = TRUE;
    readNode(out, [](const SemanticsNode& n, BOOL* o) -> HRESULT {
        *o = (n.semantics.actions & kActionSetValue) ? FALSE : TRUE;
        return S_OK;
    });
    return S_OK;
}

HRESULT WindowProvider::Toggle() {
    return base::Guarded([&]() -> HRESULT { return perform(kActionToggle, "") ? S_OK : uia::kInvalidOperation; });
}

HRESULT WindowProvider::get_ToggleState(int* out) {
    return readNode(out, [](const SemanticsNode& n, int* o) -> HRESULT {
        *o = isToggledOnValue(n.semantics.value) ? uia::kToggleOn : uia::kToggleOff;
        return S_OK;
    });
}

// ---- RangeValue ----

HRESULT WindowProvider::SetValue(double value) {
    return base::Guarded([&]() -> HRESULT {
        {
            WindowLease lease(root_);
            auto node = lookUpNode(lease.get());
            if (!node)
                return uia::kElementNotAvailable;
            const Semantics& s = node->semantics;
            if (!s.enabled)
                return uia::kElementNotEnabled;
            if (!s.hasRange)
                return uia::kInvalidOperation;
            if (!std::isfinite(value) || value < s.rangeMinimum || value > s.rangeMaximum)
                return E_INVALIDARG;
        }
        return perform(kActionSetValue, rangeValueArgument(value)) ? S_OK : uia::kInvalidOperation;
    });
}

namespace {

template <typename Field>
auto rangeField(Field field) {
    return [field](const SemanticsNode& n, double* o) -> HRESULT {
        if (!n.semantics.hasRange)
            return uia::kInvalidOperation;
        *o = n.semantics.*field;
        return S_OK;
    };
}

}  // namespace

HRESULT WindowProvider::get_Value(double* out) {
    return readNode(out, rangeField(&Semantics::rangeValue));
}
HRESULT WindowProvider::get_Maximum(double* out) {
    return readNode(out, rangeField(&Semantics::rangeMaximum));
}
HRESULT WindowProvider::get_Minimum(double* out) {
    return readNode(out, rangeField(&Semantics::rangeMinimum));
}
HRESULT WindowProvider::get_LargeChange(double* out) {
    return readNode(out, rangeField(&Semantics::rangeLargeChange));
}
HRESULT WindowProvider::get_SmallChange(double* out) {
    return readNode(out, rangeField(&Semantics::rangeSmallChange));
}

// ---- Selection ----

HRESULT WindowProvider::GetSelection(SAFEARRAY** out) {
    if (out)
        *out = nullptr;
    std::vector<uint64_t> ids;
    const HRESULT hr = readNode(out, [&](const SemanticsNode& n, SAFEARRAY**) -> HRESULT {
        collectSelected(n, ids);
        return S_OK;
    });
    if (FAILED(hr))
        return hr;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ids.size()));
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
        const Microsoft::WRL::ComPtr<WindowProvider> item = elementFor(ids[static_cast<size_t>(i)]);
        // The array takes a reference of its own.
        const HRESULT put = SafeArrayPutElement(array, &i, static_cast<uia::IRawElementProviderSimple*>(item.Get()));
        if (FAILED(put)) {
            SafeArrayDestroy(array);
            return put;
        }
    }
    *out = array;
    return S_OK;
}

HRESULT WindowProvider::get_CanSelectMultiple(BOOL* out) {
    return readNode(out, fieldOf<BOOL>(&Semantics::canSelectMultiple));
}

HRESULT WindowProvider::get_IsSelectionRequired(BOOL* out) {
    return readNode(out, fieldOf<BOOL>(&Semantics::selectionRequired));
}

HRESULT WindowProvider::selectionItemAction(uint32_t action) {
    return base::Guarded([&]() -> HRESULT {
        {
            WindowLease lease(root_);
            auto node = lookUpNode(lease.get());
            if (!node)
                return uia::kElementNotAvailable;
            if (!node->semantics.enabled)
                return uia::kElementNotEnabled;
        }
        return perform(action, "") ? S_OK : uia::kCorInvalidOperation;
    });
}

HRESULT WindowProvider::Select() {
    return selectionItemAction(static_cast<uint32_t>(SemanticAction::Select));
}
HRESULT WindowProvider::AddToSelection() {
    return selectionItemAction(static_cast<uint32_t>(SemanticAction::AddToSelection));
}
HRESULT WindowProvider::RemoveFromSelection() {
    return selectionItemAction(static_cast<uint32_t>(SemanticAction::RemoveFromSelection));
}

HRESULT WindowProvider::get_IsSelected(BOOL* out) {
    return readNode(out, fieldOf<BOOL>(&Semantics::selected));
}

HRESULT WindowProvider::get_SelectionContainer(uia::IRawElementProviderSimple** out) {
    return nearestAncestor(&Semantics::isSelectionContainer, out);
}

HRESULT WindowProvider::nearestAncestor(bool Semantics::*kind, uia::IRawElementProviderSimple** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    return base::Guarded([&]() -> HRESULT {
        WindowLease lease(root_);
        if (!lease.get())
            return uia::kElementNotAvailable;
        SemanticsTree tree = lease.get()->updateSemantics();
        if (!tree.nodeById(nodeId_))
            return uia::kElementNotAvailable;
        for (auto p = tree.parentOf(nodeId_); p; p = tree.parentOf(p->id)) {
            if (p->semantics.*kind) {
                *out = static_cast<uia::IRawElementProviderSimple*>(elementFor(p->id).Detach());
                break;
            }
        }
        return S_OK;
    });
}

// ---- Grid ----

HRESULT WindowProvider::GetItem(int row, int column, uia::IRawElementProviderSimple** out) {
    if (out)
        *out = nullptr;
    return readNode(out, [&](const SemanticsNode& n, uia::IRawElementProviderSimple** o) -> HRESULT {
        const Semantics& s = n.semantics;
        if (row < 0 || column < 0 || row >= s.gridRowCount || column >= s.gridColumnCount)
            return E_INVALIDARG;
        auto item = findGridItem(n, row, column);
        if (!item)
            return uia::kCorInvalidOperation;
        *o = static_cast<uia::IRawElementProviderSimple*>(elementFor(item->id).Detach());
        return S_OK;
    });
}

HRESULT WindowProvider::get_RowCount(int* out) {
    return readNode(out, fieldOf<int>(&Semantics::gridRowCount));
}
HRESULT WindowProvider::get_ColumnCount(int* out) {
    return readNode(out, fieldOf<int>(&Semantics::gridColumnCount));
}
HRESULT WindowProvider::get_Row(int* out) {
    return readNode(out, fieldOf<int>(&Semantics::gridRow));
}
HRESULT WindowProvider::get_Column(int* out) {
    return readNode(out, fieldOf<int>(&Semantics::gridColumn));
}
HRESULT WindowProvider::get_RowSpan(int* out) {
    return readNode(out, [](const SemanticsNode&, int* o) -> HRESULT {
        *o = 1;
        return S_OK;
    });
}
HRESULT WindowProvider::get_ColumnSpan(int* out) {
    return readNode(out, [](const SemanticsNode&, int* o) -> HRESULT {
        *o = 1;
        return S_OK;
    });
}

HRESULT WindowProvider::get_ContainingGrid(uia::IRawElementProviderSimple** out) {
    return nearestAncestor(&Semantics::isGrid, out);
}

// ---- ExpandCollapse ----

HRESULT WindowProvider::expandCollapseAction(uint32_t action) {
    return selectionItemAction(action);  // the same checks and results
}

HRESULT WindowProvider::Expand() {
    return expandCollapseAction(static_cast<uint32_t>(SemanticAction::Expand));
}
HRESULT WindowProvider::Collapse() {
    return expandCollapseAction(static_cast<uint32_t>(SemanticAction::Collapse));
}

HRESULT WindowProvider::get_ExpandCollapseState(int* out) {
    return readNode(out, [](const SemanticsNode& n, int* o) -> HRESULT {
        const Semantics& s = n.semantics;
        *o = !s.expandable ? uia::kLeafNode : s.expanded ? uia::kExpanded : uia::kCollapsed;
        return S_OK;
    });
}

// ---- Events ----

bool WindowProvider::announce(const std::string& text, const std::string& activityId) {
    static std::atomic<bool> missingLogged{false};
    const auto raise = automationEventCalls().raiseNotification;
    if (!raise) {
        if (!missingLogged.exchange(true))
            renderlog::info("[UIA] the system raises no notifications: screen readers are not told of announcements");
        return false;
    }
    BSTR spoken = newBstr(text);
    BSTR activity = newBstr(activityId);
    const HRESULT hr = spoken && activity ? raise(static_cast<uia::IRawElementProviderSimple*>(this),
                                                  uia::kNotificationKindOther,
                                                  uia::kNotificationProcessingImportantMostRecent, spoken, activity)
                                          : E_OUTOFMEMORY;
    SysFreeString(spoken);
    SysFreeString(activity);
    return SUCCEEDED(hr);
}

void WindowProvider::raiseAutomationEvents() {
    if (nodeId_ != 0)
        return;
    try {
        WindowLease lease(this);
        if (!lease.get())
            return;
        SemanticsTree current = lease.get()->updateSemantics();
        std::lock_guard<std::mutex> lock(eventMutex_);
        if (!hasStoredTree_) {
            storedTree_ = std::move(current);
            hasStoredTree_ = true;
            return;
        }
        const AutomationEventCalls& calls = automationEventCalls();
        const std::vector<SemanticsChange> changes = diffSemanticsTrees(storedTree_.nodesById, current.nodesById);
        bool structure = false;
        bool layout = false;
        bool focus = false;
        for (const SemanticsChange& change : changes) {
            if (change.kind == kSemanticsAdded || change.kind == kSemanticsRemoved) {
                structure = true;
                continue;
            }
            if (change.kind == kSemanticsFocusChanged) {
                focus = true;
                continue;
            }
            layout = true;
            if (change.kind != kSemanticsChanged)
                continue;
            const auto before = storedTree_.nodeById(change.id);
            const auto after = current.nodeById(change.id);
            if (!before || !after)
                continue;
            const Semantics& a = before->semantics;
            const Semantics& b = after->semantics;
            const Microsoft::WRL::ComPtr<WindowProvider> element = elementFor(change.id);
            auto* simple = static_cast<uia::IRawElementProviderSimple*>(element.Get());
            if (b.hasText) {
                if (a.text != b.text)
                    calls.raiseEvent(simple, uia::kTextChangedEvent);
                if (a.textSelectionStart != b.textSelectionStart || a.textSelectionEnd != b.textSelectionEnd)
                    calls.raiseEvent(simple, uia::kTextSelectionChangedEvent);
            }
            if (a.obscured != b.obscured)
                calls.raisePropertyChanged(simple, uia::kIsPasswordProperty, boolVariant(a.obscured),
                                           boolVariant(b.obscured));
            if (b.selectable && a.selected != b.selected)
                calls.raisePropertyChanged(simple, uia::kSelectionItemIsSelectedProperty, boolVariant(a.selected),
                                           boolVariant(b.selected));
            if (b.expandable && a.expanded != b.expanded)
                calls.raisePropertyChanged(simple, uia::kExpandCollapseStateProperty,
                                           intVariant(a.expanded ? uia::kExpanded : uia::kCollapsed),
                                           intVariant(b.expanded ? uia::kExpanded : uia::kCollapsed));
            if (b.hasRange && rangeValuesDiffer(a.rangeValue, b.rangeValue))
                calls.raisePropertyChanged(simple, uia::kRangeValueValueProperty, doubleVariant(a.rangeValue),
                                           doubleVariant(b.rangeValue));
        }
        auto* self = static_cast<uia::IRawElementProviderSimple*>(this);
        if (structure)
            calls.raiseStructureChanged(self, uia::kStructureChildrenInvalidated, nullptr, 0);
        else if (layout)
            calls.raiseEvent(self, uia::kLayoutInvalidatedEvent);
        if (focus) {
            for (const auto& [id, node] : current.nodesById) {
                if (!node->semantics.focused)
                    continue;
                const Microsoft::WRL::ComPtr<WindowProvider> element = elementFor(id);
                Microsoft::WRL::ComPtr<uia::IRawElementProviderSimple> simple;
                if (SUCCEEDED(element->QueryInterface(uia::kIidRawElementProviderSimple,
                                                      reinterpret_cast<void**>(simple.GetAddressOf()))))
                    calls.raiseEvent(simple.Get(), uia::kAutomationFocusChangedEvent);
                break;
            }
        }
        storedTree_ = std::move(current);
    } catch (...) {
        // Nothing is reported back; the next frame compares against the tree stored last.
    }
}

}  // namespace lumo
