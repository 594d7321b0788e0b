#pragma once
// UI Automation elements of a toolkit window: one element for the window (the fragment root hosted in the
// native window) and one per node of its accessibility tree, all served by this one COM class. Every call
// answers from a fresh tree of the window; requests that change something become semantic actions.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <optional>
#include <string>

#include <wrl/client.h>

#include "lumo/core/semantics_tree.h"
#include "lumo/core/text_snapshot.h"
#include "lumo/platform/uia_api_win.h"

namespace lumo {

class Window;

// The UI Automation calls the event raiser makes (those the system lacks do nothing); tests replace them to
// record what is raised.
struct AutomationEventCalls {
    HRESULT(WINAPI* raiseEvent)(uia::IRawElementProviderSimple* element, int eventId);
    HRESULT(WINAPI* raisePropertyChanged)
    (uia::IRawElementProviderSimple* element, int propertyId, VARIANT oldValue, VARIANT newValue);
    HRESULT(WINAPI* raiseStructureChanged)
    (uia::IRawElementProviderSimple* element, int changeType, int* runtimeId, int runtimeIdLength);
    // UiaRaiseNotificationEvent (Windows 10 1709 and later), looked up at run time: null where the system
    // lacks it.
    HRESULT(WINAPI* raiseNotification)
    (uia::IRawElementProviderSimple* element, int kind, int processing, BSTR text, BSTR activityId) = nullptr;
};
AutomationEventCalls& automationEventCalls();

class WindowProvider final : public uia::IRawElementProviderSimple,
                             public uia::IRawElementProviderFragment,
                             public uia::IRawElementProviderFragmentRoot,
                             public uia::IInvokeProvider,
                             public uia::IValueProvider,
                             public uia::IRangeValueProvider,
                             public uia::ISelectionProvider,
                             public uia::ISelectionItemProvider,
                             public uia::IGridProvider,
                             public uia::IGridItemProvider,
                             public uia::IExpandCollapseProvider,
                             public uia::IToggleProvider {
public:
    // The window element, with one reference for the caller (the window).
    static WindowProvider* createForWindow(Window* window);
    // Clears the window: calls in progress finish first, later calls find no window.
    void detach();
    // Compares the window's tree with the one stored after the previous frame and raises the events the
    // differences call for (window element only).
    void raiseAutomationEvents();
    // Asks screen readers to read the text now (a notification of kind "other", the most recent of the
    // activity replacing an earlier one still queued); false where the system has no notifications (logged
    // once) or refused it.
    bool announce(const std::string& text, const std::string& activityId);
    uint64_t nodeId() const { return nodeId_; }
    // The text pattern's reach into the window: the snapshot of the widget that owns this node's text, in
    // screen pixels (none without window, node, text or snapshot), and a text action on the node
    // (S_OK, UIA_E_ELEMENTNOTAVAILABLE, UIA_E_ELEMENTNOTENABLED or COR_E_INVALIDOPERATION).
    std::optional<TextLayoutSnapshot> textSnapshot();
    HRESULT textAction(uint32_t action, const std::string& argument);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(int* options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(int patternId, IUnknown** out) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(int propertyId, VARIANT* out) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(uia::IRawElementProviderSimple** out) override;

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(int direction, uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(uia::UiaRect* out) override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(uia::IRawElementProviderFragmentRoot** out) override;

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       uia::IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(uia::IRawElementProviderFragment** out) override;

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() override;
    // IValueProvider
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override;
    // Shared by IValueProvider and IRangeValueProvider.
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override;
    // IRangeValueProvider
    HRESULT STDMETHODCALLTYPE SetValue(double value) override;
    HRESULT STDMETHODCALLTYPE get_Value(double* out) override;
    HRESULT STDMETHODCALLTYPE get_Maximum(double* out) override;
    HRESULT STDMETHODCALLTYPE get_Minimum(double* out) override;
    HRESULT STDMETHODCALLTYPE get_LargeChange(double* out) override;
    HRESULT STDMETHODCALLTYPE get_SmallChange(double* out) override;
    // ISelectionProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override;
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) override;
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) override;
    // ISelectionItemProvider
    HRESULT STDMETHODCALLTYPE Select() override;
    HRESULT STDMETHODCALLTYPE AddToSelection() override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override;
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(uia::IRawElementProviderSimple** out) override;
    // IGridProvider
    HRESULT STDMETHODCALLTYPE GetItem(int row, int column, uia::IRawElementProviderSimple** out) override;
    HRESULT STDMETHODCALLTYPE get_RowCount(int* out) override;
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int* out) override;
    // IGridItemProvider
    HRESULT STDMETHODCALLTYPE get_Row(int* out) override;
    HRESULT STDMETHODCALLTYPE get_Column(int* out) override;
    HRESULT STDMETHODCALLTYPE get_RowSpan(int* out) override;
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* out) override;
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(uia::IRawElementProviderSimple** out) override;
    // IExpandCollapseProvider
    HRESULT STDMETHODCALLTYPE Expand() override;
    HRESULT STDMETHODCALLTYPE Collapse() override;
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* out) override;
    // IToggleProvider
    HRESULT STDMETHODCALLTYPE Toggle() override;
    HRESULT STDMETHODCALLTYPE get_ToggleState(int* out) override;

private:
    friend class WindowLease;
    WindowProvider(WindowProvider* root, uint64_t nodeId, Window* window);
    ~WindowProvider();

    // The element of a node id (0: the window element), held by the returned pointer.
    Microsoft::WRL::ComPtr<WindowProvider> elementFor(uint64_t id);
    // The node of this element in a fresh tree of the leased window; null for the window element.
    std::shared_ptr<SemanticsNode> lookUpNode(Window* window) const;
    // Performs an action on this element's node; false when refused or when there is no window.
    bool perform(uint32_t action, const std::string& argument);
    // Reads one field of the node: UIA_E_ELEMENTNOTAVAILABLE without window or node.
    template <typename T, typename Read>
    HRESULT readNode(T* out, Read read);
    // The element of the nearest ancestor whose record has the flag; S_OK with null when none has.
    HRESULT nearestAncestor(bool Semantics::*kind, uia::IRawElementProviderSimple** out);
    HRESULT selectionItemAction(uint32_t action);
    // A text pattern provider when the node has text (S_OK with null otherwise).
    HRESULT textPatternProvider(IUnknown** out);
    HRESULT expandCollapseAction(uint32_t action);

    std::atomic<ULONG> refs_{1};
    WindowProvider* root_;                             // the window element; itself for the window element
    Microsoft::WRL::ComPtr<WindowProvider> rootHold_;  // the reference to another window element
    const uint64_t nodeId_;

    // Window element only: the window, the calls that are using it, and the event state.
    std::mutex windowMutex_;
    std::condition_variable callsDone_;
    Window* window_ = nullptr;
    int activeCalls_ = 0;
    std::mutex eventMutex_;
    SemanticsTree storedTree_;
    bool hasStoredTree_ = false;
};

}  // namespace lumo
