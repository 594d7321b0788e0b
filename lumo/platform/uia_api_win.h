#pragma once
// The part of the UI Automation provider and client interface the toolkit uses, declared here because the
// MinGW-w64 headers of this build do not compile as C++ and lack the pattern interfaces. Interface layouts
// and ids follow the published UI Automation documentation; the functions come from UIAutomationCore.dll
// through the import library made from uiautomationcore.def.

#include <windows.h>

#include <oleauto.h>
#include <unknwn.h>

namespace lumo::uia {

// Identifiers: patterns, properties, events and control types.
inline constexpr int kInvokePattern = 10000;
inline constexpr int kSelectionPattern = 10001;
inline constexpr int kValuePattern = 10002;
inline constexpr int kRangeValuePattern = 10003;
inline constexpr int kExpandCollapsePattern = 10005;
inline constexpr int kGridPattern = 10006;
inline constexpr int kGridItemPattern = 10007;
inline constexpr int kSelectionItemPattern = 10010;
inline constexpr int kTextPattern = 10014;
inline constexpr int kTogglePattern = 10015;

inline constexpr int kControlTypeProperty = 30003;
inline constexpr int kNameProperty = 30005;
inline constexpr int kHasKeyboardFocusProperty = 30008;
inline constexpr int kIsKeyboardFocusableProperty = 30009;
inline constexpr int kIsEnabledProperty = 30010;
inline constexpr int kHelpTextProperty = 30013;
inline constexpr int kIsControlElementProperty = 30016;
inline constexpr int kIsContentElementProperty = 30017;
inline constexpr int kIsPasswordProperty = 30019;
inline constexpr int kFrameworkIdProperty = 30024;
inline constexpr int kIsExpandCollapsePatternAvailableProperty = 30028;
inline constexpr int kIsGridItemPatternAvailableProperty = 30029;
inline constexpr int kIsGridPatternAvailableProperty = 30030;
inline constexpr int kIsInvokePatternAvailableProperty = 30031;
inline constexpr int kIsRangeValuePatternAvailableProperty = 30033;
inline constexpr int kIsSelectionItemPatternAvailableProperty = 30036;
inline constexpr int kIsSelectionPatternAvailableProperty = 30037;
inline constexpr int kIsTextPatternAvailableProperty = 30040;
inline constexpr int kIsTogglePatternAvailableProperty = 30041;
inline constexpr int kIsValuePatternAvailableProperty = 30043;
inline constexpr int kRangeValueValueProperty = 30047;
inline constexpr int kExpandCollapseStateProperty = 30070;
inline constexpr int kSelectionItemIsSelectedProperty = 30079;
inline constexpr int kToggleStateProperty = 30086;

inline constexpr int kAutomationFocusChangedEvent = 20005;
inline constexpr int kLayoutInvalidatedEvent = 20008;
// UiaRaiseNotificationEvent's NotificationKind_Other and NotificationProcessing_ImportantMostRecent.
inline constexpr int kNotificationKindOther = 4;
inline constexpr int kNotificationProcessingImportantMostRecent = 1;
inline constexpr int kTextSelectionChangedEvent = 20014;
inline constexpr int kTextChangedEvent = 20015;

inline constexpr int kStructureChildrenInvalidated = 2;
inline constexpr int kProviderServerSide = 2;
inline constexpr long kRootObjectId = -25;
inline constexpr int kAppendRuntimeId = 3;

inline constexpr int kNavigateParent = 0;
inline constexpr int kNavigateNextSibling = 1;
inline constexpr int kNavigatePreviousSibling = 2;
inline constexpr int kNavigateFirstChild = 3;
inline constexpr int kNavigateLastChild = 4;

inline constexpr int kToggleOff = 0;
inline constexpr int kToggleOn = 1;
inline constexpr int kCollapsed = 0;
inline constexpr int kExpanded = 1;
inline constexpr int kLeafNode = 3;

inline constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80040204);
inline constexpr HRESULT kCorInvalidOperation = static_cast<HRESULT>(0x80131509);

// Screen rectangle of an element: left, top, width and height in pixels.
struct UiaRect {
    double left;
    double top;
    double width;
    double height;
};

// Interface ids.
inline constexpr GUID kIidRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
inline constexpr GUID kIidRawElementProviderFragment = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
inline constexpr GUID kIidRawElementProviderFragmentRoot = {
    0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
inline constexpr GUID kIidInvokeProvider = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
inline constexpr GUID kIidValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
inline constexpr GUID kIidRangeValueProvider = {
    0x36dc7aef, 0x33e6, 0x4691, {0xaf, 0xe1, 0x2b, 0xe7, 0x27, 0x4b, 0x3d, 0x33}};
inline constexpr GUID kIidSelectionProvider = {
    0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};
inline constexpr GUID kIidSelectionItemProvider = {
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
inline constexpr GUID kIidGridProvider = {0xb17d6187, 0x0907, 0x464b, {0xa1, 0x68, 0x0e, 0xf1, 0x7a, 0x15, 0x72, 0xb1}};
inline constexpr GUID kIidGridItemProvider = {
    0xd02541f1, 0xfb81, 0x4d64, {0xae, 0x32, 0xf5, 0x20, 0xf8, 0xa6, 0xdb, 0xd1}};
inline constexpr GUID kIidExpandCollapseProvider = {
    0xd847d3a5, 0xcab0, 0x4a98, {0x8c, 0x32, 0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24}};
inline constexpr GUID kIidToggleProvider = {
    0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};

struct IRawElementProviderFragment;
struct IRawElementProviderFragmentRoot;

struct IRawElementProviderSimple : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_ProviderOptions(int* options) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPatternProvider(int patternId, IUnknown** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyValue(int propertyId, VARIANT* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) = 0;
};

struct IRawElementProviderFragment : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Navigate(int direction, IRawElementProviderFragment** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) = 0;
};

struct IRawElementProviderFragmentRoot : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                               IRawElementProviderFragment** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) = 0;
};

struct IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) = 0;
};

struct IRangeValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(double* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Maximum(double* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Minimum(double* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LargeChange(double* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SmallChange(double* out) = 0;
};

struct ISelectionProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) = 0;
};

struct ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) = 0;
};

struct IGridProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IRawElementProviderSimple** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowCount(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(int* out) = 0;
};

struct IGridItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Row(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Column(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowSpan(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** out) = 0;
};

struct IExpandCollapseProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* out) = 0;
};

struct IToggleProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* out) = 0;
};

// The text pattern's provider side.
inline constexpr GUID kIidTextProvider = {0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
inline constexpr GUID kIidTextRangeProvider = {
    0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};

inline constexpr int kSupportedTextSelectionNone = 0;
inline constexpr int kSupportedTextSelectionSingle = 1;

inline constexpr int kFontNameAttribute = 40005;
inline constexpr int kFontSizeAttribute = 40006;
inline constexpr int kFontWeightAttribute = 40007;
inline constexpr int kForegroundColorAttribute = 40008;
inline constexpr int kIsItalicAttribute = 40014;
inline constexpr int kIsReadOnlyAttribute = 40015;
inline constexpr int kStrikethroughStyleAttribute = 40026;
inline constexpr int kUnderlineStyleAttribute = 40030;

struct UiaPoint {
    double x;
    double y;
};

struct ITextRangeProvider;

struct ITextProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child, ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* out) = 0;
};

struct ITextRangeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* other, BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* other, int otherEndpoint,
                                                       int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                                    ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* other,
                                                          int otherEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) = 0;
};

// Client-side handles and requests of the node calls.
using UiaNode = struct UiaNodeOpaque*;
using UiaPatternObject = struct UiaPatternObjectOpaque*;
using UiaTextRange = struct UiaTextRangeOpaque*;

inline constexpr int kConditionTrue = 0;
inline constexpr int kTreeScopeElement = 1;
inline constexpr int kElementModeFull = 1;

struct UiaCondition {
    int conditionType;
};

struct UiaCacheRequest {
    UiaCondition* viewCondition;
    int scope;
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int elementMode;
};

// The COM client interfaces (UIAutomationClient): only the calls the caret lookup and the element walk make are
// typed; the other entries keep their documented places in the tables and are never called.
inline constexpr int kTextPattern2 = 10024;
inline constexpr int kTextUnitCharacter = 0;
inline constexpr int kTextEndpointStart = 0;
inline constexpr int kTextEndpointEnd = 1;

inline constexpr GUID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
inline constexpr GUID kIidUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
inline constexpr GUID kIidUIAutomationTextPattern2 = {
    0x506a921a, 0xfcc9, 0x409f, {0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72}};

struct IUIAutomationElement;
struct IUIAutomationTextRange;
struct IUIAutomationTreeWalker;

struct IUIAutomation : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements() = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IUIAutomationElement** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** out) = 0;
};

// The tree walk of the screenshot's element candidates.
struct IUIAutomationTreeWalker : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IUIAutomationElement* element,
                                                           IUIAutomationElement** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IUIAutomationElement* element,
                                                            IUIAutomationElement** out) = 0;
};

struct IUIAutomationElement : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int propertyId, VARIANT* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int patternId, REFIID iid, void** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHelpText() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentCulture() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsPassword() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemType() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentOrientation() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemStatus() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* out) = 0;
};

struct IUIAutomationTextPattern : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint() = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection() = 0;
};

struct IUIAutomationTextPattern2 : public IUIAutomationTextPattern {
    virtual HRESULT STDMETHODCALLTYPE RangeFromAnnotation() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, IUIAutomationTextRange** out) = 0;
};

struct IUIAutomationTextRange : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare() = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints() = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText() = 0;
    virtual HRESULT STDMETHODCALLTYPE Move() = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;
};

}  // namespace lumo::uia

extern "C" {
// Provider side.
LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                           lumo::uia::IRawElementProviderSimple* element);
HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, lumo::uia::IRawElementProviderSimple** out);
HRESULT WINAPI UiaRaiseAutomationEvent(lumo::uia::IRawElementProviderSimple* element, int eventId);
HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(lumo::uia::IRawElementProviderSimple* element, int propertyId,
                                                      VARIANT oldValue, VARIANT newValue);
HRESULT WINAPI UiaRaiseStructureChangedEvent(lumo::uia::IRawElementProviderSimple* element, int changeType,
                                             int* runtimeId, int runtimeIdLength);
// Client side.
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, lumo::uia::UiaNode* out);
HRESULT WINAPI UiaGetPropertyValue(lumo::uia::UiaNode node, int propertyId, VARIANT* out);
HRESULT WINAPI UiaGetPatternProvider(lumo::uia::UiaNode node, int patternId, lumo::uia::UiaPatternObject* out);
HRESULT WINAPI UiaNavigate(lumo::uia::UiaNode node, int direction, lumo::uia::UiaCondition* condition,
                           lumo::uia::UiaCacheRequest* request, SAFEARRAY** requestedData, BSTR* treeStructure);
HRESULT WINAPI UiaHUiaNodeFromVariant(VARIANT* value, lumo::uia::UiaNode* out);
BOOL WINAPI UiaNodeRelease(lumo::uia::UiaNode node);
BOOL WINAPI UiaPatternRelease(lumo::uia::UiaPatternObject pattern);
HRESULT WINAPI InvokePattern_Invoke(lumo::uia::UiaPatternObject pattern);
HRESULT WINAPI TogglePattern_Toggle(lumo::uia::UiaPatternObject pattern);
HRESULT WINAPI TextPattern_get_DocumentRange(lumo::uia::UiaPatternObject pattern, lumo::uia::UiaTextRange* out);
HRESULT WINAPI TextRange_GetText(lumo::uia::UiaTextRange range, int maxLength, BSTR* out);
BOOL WINAPI UiaTextRangeRelease(lumo::uia::UiaTextRange range);
HRESULT WINAPI UiaGetReservedMixedAttributeValue(IUnknown** out);
HRESULT WINAPI UiaGetReservedNotSupportedValue(IUnknown** out);
}
