#include "lumo/platform/window_provider_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/utf_conversion.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/widget_test_api.h"
#include "lumo/platform/automation_values.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/stub_probe_win.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/image_view.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "uia_test_support.h"

namespace lumo {
namespace {

using test::ComRef;
using test::findElement;
using test::idOf;
using test::navigate;
using test::query;
using test::runtimeIdOf;

using uia::IRawElementProviderFragment;
using uia::IRawElementProviderSimple;

std::string stringProperty(IUnknown* element, int property) {
    auto simple = query<IRawElementProviderSimple>(element, uia::kIidRawElementProviderSimple);
    VARIANT v;
    if (!simple || FAILED(simple->GetPropertyValue(property, &v)) || v.vt != VT_BSTR)
        return "<none>";
    std::string text =
        base::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(v.bstrVal), SysStringLen(v.bstrVal)));
    VariantClear(&v);
    return text;
}

int intProperty(IUnknown* element, int property) {
    auto simple = query<IRawElementProviderSimple>(element, uia::kIidRawElementProviderSimple);
    VARIANT v;
    if (!simple || FAILED(simple->GetPropertyValue(property, &v)) || v.vt != VT_I4)
        return -1;
    return v.lVal;
}

// A window with a button, a disabled button, a check box, a switch, an image and a text, laid out by one
// frame on this thread (no render thread runs, so actions run here at once).
struct ProviderWindow {
    ProviderWindow() {
        WindowOptions options;
        options.title = "Provider";
        options.width = 400;
        options.height = 300;
        window = Win32Window::create(options);
        button = std::make_shared<Button>("Go", [this] { ++presses; });
        disabled = std::make_shared<Button>("Off", [this] { ++presses; });
        disabled->setEnabled(false);
        checkbox = Checkbox::create(false);
        toggle = Switch::create(false);
        image = ImageView::create("");
        image->setSize(16, 16);
        text = Text::create("Label", 14, ColorSpec{});
        place(button, 0, 0);
        place(disabled, 100, 0);
        place(checkbox, 0, 60);
        place(toggle, 100, 60);
        place(image, 0, 120);
        place(text, 100, 120);
        stack = Stack::create({button, disabled, checkbox, toggle, image, text});
        stack->setSize(400, 300);
        window->setRootWidget(stack);
        frame();
    }
    static void place(const std::shared_ptr<Widget>& w, float x, float y) {
        w->setPositionAbsolute()->setLeft(x)->setTop(y);
    }
    void frame() { window->onRender(); }
    bool open() const { return window->isOpen() && window->automationElement(); }
    // The window element, with a reference of its own.
    ComRef<IRawElementProviderFragment> rootElement() const {
        return query<IRawElementProviderFragment>(static_cast<IRawElementProviderSimple*>(window->automationElement()),
                                                  uia::kIidRawElementProviderFragment);
    }
    ComRef<IRawElementProviderFragment> element(const std::shared_ptr<Widget>& w) const {
        return findElement(rootElement().get(), w->id());
    }

    std::unique_ptr<Win32Window> window;
    std::shared_ptr<Stack> stack;
    std::shared_ptr<Button> button;
    std::shared_ptr<Button> disabled;
    std::shared_ptr<Checkbox> checkbox;
    std::shared_ptr<Switch> toggle;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<Text> text;
    int presses = 0;
};

#define REQUIRE_WINDOW(f) \
    if (!(f).open())      \
    GTEST_SKIP() << "no window system (run under a display)"

TEST(WindowProviderTest, TheWindowAnswersUiAutomationsRootObjectRequest) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    HWND hwnd = static_cast<HWND>(f.window->nativeHandle());
    EXPECT_NE(SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(uia::kRootObjectId)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0)
        << "other object ids go to default processing";
}

TEST(WindowProviderTest, PropertiesOfTheWindowAndItsWidgets) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto root = f.rootElement();
    EXPECT_EQ(stringProperty(root.get(), uia::kFrameworkIdProperty), "LUMO");
    EXPECT_EQ(intProperty(root.get(), uia::kControlTypeProperty), 50032);
    EXPECT_EQ(stringProperty(root.get(), uia::kNameProperty), "Provider");
    struct Case {
        std::shared_ptr<Widget> widget;
        int controlType;
    };
    const Case cases[] = {{f.button, 50000}, {f.checkbox, 50002}, {f.toggle, 50002},
                          {f.image, 50006},  {f.text, 50020},     {f.stack, 50026}};
    for (const Case& c : cases) {
        auto e = f.element(c.widget);
        ASSERT_TRUE(e) << c.widget->debugName;
        EXPECT_EQ(intProperty(e.get(), uia::kControlTypeProperty), c.controlType) << c.widget->debugName;
        EXPECT_EQ(stringProperty(e.get(), uia::kFrameworkIdProperty), "LUMO") << c.widget->debugName;
    }
    auto button = f.element(f.button);
    EXPECT_EQ(stringProperty(button.get(), uia::kNameProperty), "Go");
    EXPECT_TRUE(query<uia::IInvokeProvider>(button.get(), uia::kIidInvokeProvider));
    EXPECT_FALSE(query<uia::IToggleProvider>(button.get(), uia::kIidToggleProvider));
    EXPECT_FALSE(query<uia::IRawElementProviderFragmentRoot>(button.get(), uia::kIidRawElementProviderFragmentRoot));
    EXPECT_TRUE(query<uia::IRawElementProviderFragmentRoot>(root.get(), uia::kIidRawElementProviderFragmentRoot));
    EXPECT_FALSE(query<uia::IInvokeProvider>(root.get(), uia::kIidInvokeProvider));
    ComRef<IRawElementProviderSimple> host;
    EXPECT_EQ(query<IRawElementProviderSimple>(root.get(), uia::kIidRawElementProviderSimple)
                  ->get_HostRawElementProvider(host.put()),
              S_OK);
    EXPECT_TRUE(host) << "the window element is hosted in the native window";
    ComRef<IUnknown> pattern;
    auto simple = query<IRawElementProviderSimple>(button.get(), uia::kIidRawElementProviderSimple);
    ComRef<IRawElementProviderSimple> noHost;
    EXPECT_EQ(simple->get_HostRawElementProvider(noHost.put()), S_OK);
    EXPECT_FALSE(noHost);
    EXPECT_EQ(simple->GetPatternProvider(uia::kTogglePattern, pattern.put()), S_OK);
    EXPECT_FALSE(pattern) << "a pattern the element lacks is S_OK with null";
}

TEST(WindowProviderTest, NavigationBetweenTheWindowAndItsNodes) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto root = f.rootElement();
    auto top = navigate(root.get(), uia::kNavigateFirstChild);
    ASSERT_TRUE(top);
    EXPECT_EQ(idOf(top.get()), f.stack->id());
    EXPECT_EQ(idOf(navigate(root.get(), uia::kNavigateLastChild).get()), f.stack->id());
    EXPECT_FALSE(navigate(root.get(), uia::kNavigateParent));
    auto up = navigate(top.get(), uia::kNavigateParent);
    ASSERT_TRUE(up);
    EXPECT_TRUE(runtimeIdOf(up.get()).empty()) << "the window element has no runtime id of its own";
    EXPECT_EQ(idOf(navigate(top.get(), uia::kNavigateFirstChild).get()), f.button->id());
    EXPECT_EQ(idOf(navigate(top.get(), uia::kNavigateLastChild).get()), f.text->id());
    auto button = f.element(f.button);
    EXPECT_EQ(idOf(navigate(button.get(), uia::kNavigateNextSibling).get()), f.disabled->id());
    EXPECT_FALSE(navigate(button.get(), uia::kNavigatePreviousSibling));
    EXPECT_FALSE(navigate(top.get(), uia::kNavigateNextSibling));
    EXPECT_EQ(runtimeIdOf(button.get()), (std::vector<int32_t>{3, 0, static_cast<int32_t>(f.button->id())}));
}

TEST(WindowProviderTest, HitTestingPrefersTheLaterOfOverlappingSiblings) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto under = std::make_shared<Widget>();
    auto over = std::make_shared<Widget>();
    ProviderWindow::place(under, 200, 200);
    ProviderWindow::place(over, 230, 210);
    under->setSize(60, 40);
    over->setSize(60, 40);
    f.stack->addChild(under);
    f.stack->addChild(over);
    f.frame();
    HWND hwnd = static_cast<HWND>(f.window->nativeHandle());
    const float scale = f.window->scaleFactor();
    auto at = [&](float x, float y) {
        POINT p{static_cast<LONG>(x * scale), static_cast<LONG>(y * scale)};
        ClientToScreen(hwnd, &p);
        auto root = query<uia::IRawElementProviderFragmentRoot>(
            static_cast<IRawElementProviderSimple*>(f.window->automationElement()),
            uia::kIidRawElementProviderFragmentRoot);
        ComRef<IRawElementProviderFragment> hit;
        EXPECT_EQ(root->ElementProviderFromPoint(p.x + 0.5, p.y + 0.5, hit.put()), S_OK);
        return hit;
    };
    EXPECT_EQ(idOf(at(240, 220).get()), over->id());
    EXPECT_EQ(idOf(at(205, 205).get()), under->id());
    EXPECT_EQ(idOf(at(380, 280).get()), f.stack->id());

    auto element = f.element(over);
    uia::UiaRect r{};
    ASSERT_EQ(element->get_BoundingRectangle(&r), S_OK);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_DOUBLE_EQ(r.left, 230 * scale + origin.x);
    EXPECT_DOUBLE_EQ(r.top, 210 * scale + origin.y);
    EXPECT_DOUBLE_EQ(r.width, 60 * scale);
}

TEST(WindowProviderTest, InvokeAndTogglePerformTheWidgetsActions) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto invoke = query<uia::IInvokeProvider>(f.element(f.button).get(), uia::kIidInvokeProvider);
    ASSERT_TRUE(invoke);
    EXPECT_EQ(invoke->Invoke(), S_OK);
    EXPECT_EQ(f.presses, 1);

    auto toggle = query<uia::IToggleProvider>(f.element(f.toggle).get(), uia::kIidToggleProvider);
    ASSERT_TRUE(toggle);
    int state = -1;
    ASSERT_EQ(toggle->get_ToggleState(&state), S_OK);
    EXPECT_EQ(state, uia::kToggleOff);
    EXPECT_EQ(toggle->Toggle(), S_OK);
    EXPECT_TRUE(f.toggle->on);
    ASSERT_EQ(toggle->get_ToggleState(&state), S_OK);
    EXPECT_EQ(state, uia::kToggleOn);

    auto refused = query<uia::IInvokeProvider>(f.element(f.disabled).get(), uia::kIidInvokeProvider);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Invoke(), uia::kInvalidOperation);
    EXPECT_EQ(f.presses, 1);
    EXPECT_EQ(toggle->get_ToggleState(nullptr), E_INVALIDARG);
}

TEST(WindowProviderTest, ActionsHandedToTheRenderThreadReportItsAnswer) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto invoke = query<uia::IInvokeProvider>(f.element(f.button).get(), uia::kIidInvokeProvider);
    auto refused = query<uia::IInvokeProvider>(f.element(f.disabled).get(), uia::kIidInvokeProvider);
    f.window->startRenderThread();
    f.window->semanticActionTimeout = std::chrono::seconds(30);  // a refusal must come from the widget
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(invoke->Invoke(), S_OK);
    EXPECT_EQ(refused->Invoke(), uia::kInvalidOperation) << "the widget's refusal comes back";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    f.window->stopRenderThread();
    EXPECT_EQ(f.presses, 1);
}

TEST(WindowProviderTest, FocusMovesThroughTheFocusAction) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    f.window->setWindowActive(true);
    auto checkbox = f.element(f.checkbox);
    EXPECT_EQ(checkbox->SetFocus(), S_OK);
    EXPECT_EQ(f.window->focusedWidget(), f.checkbox.get());
    EXPECT_EQ(f.element(f.image)->SetFocus(), uia::kInvalidOperation) << "an image is not focusable";
    auto root = query<uia::IRawElementProviderFragmentRoot>(
        static_cast<IRawElementProviderSimple*>(f.window->automationElement()),
        uia::kIidRawElementProviderFragmentRoot);
    ComRef<IRawElementProviderFragment> focused;
    ASSERT_EQ(root->GetFocus(focused.put()), S_OK);
    EXPECT_EQ(idOf(focused.get()), f.checkbox->id());
    VARIANT v;
    ASSERT_EQ(query<IRawElementProviderSimple>(checkbox.get(), uia::kIidRawElementProviderSimple)
                  ->GetPropertyValue(uia::kHasKeyboardFocusProperty, &v),
              S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
}

TEST(WindowProviderTest, ARemovedWidgetsElementIsNoLongerAvailable) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto element = f.element(f.button);
    ASSERT_TRUE(element);
    auto invoke = query<uia::IInvokeProvider>(element.get(), uia::kIidInvokeProvider);
    f.stack->removeChild(f.button);
    f.frame();
    auto simple = query<IRawElementProviderSimple>(element.get(), uia::kIidRawElementProviderSimple);
    VARIANT v;
    EXPECT_EQ(simple->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable);
    uia::UiaRect r{};
    EXPECT_EQ(element->get_BoundingRectangle(&r), uia::kElementNotAvailable);
    ComRef<IRawElementProviderFragment> next;
    EXPECT_EQ(element->Navigate(uia::kNavigateNextSibling, next.put()), uia::kElementNotAvailable);
    EXPECT_FALSE(query<uia::IInvokeProvider>(element.get(), uia::kIidInvokeProvider)) << "its patterns are gone";
    EXPECT_EQ(invoke->Invoke(), uia::kInvalidOperation);
    EXPECT_EQ(runtimeIdOf(element.get()), (std::vector<int32_t>{3, 0, static_cast<int32_t>(f.button->id())}));
}

TEST(WindowProviderTest, ADetachedWindowElementAnswersWithoutItsWindow) {
    ComRef<IRawElementProviderFragment> root;
    ComRef<IRawElementProviderFragment> node;
    {
        ProviderWindow f;
        REQUIRE_WINDOW(f);
        root = f.rootElement();
        node = f.element(f.button);
    }
    EXPECT_EQ(stringProperty(root.get(), uia::kFrameworkIdProperty), "LUMO");
    EXPECT_EQ(stringProperty(root.get(), uia::kNameProperty), "");
    ComRef<IRawElementProviderFragment> child;
    EXPECT_EQ(root->Navigate(uia::kNavigateFirstChild, child.put()), uia::kElementNotAvailable);
    EXPECT_EQ(root->SetFocus(), uia::kElementNotAvailable);
    auto simple = query<IRawElementProviderSimple>(node.get(), uia::kIidRawElementProviderSimple);
    VARIANT v;
    EXPECT_EQ(simple->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable);
    EXPECT_EQ(node->SetFocus(), uia::kInvalidOperation);
}

TEST(WindowProviderTest, ReadingOnAnotherThreadWhileTheWindowClosesNeverCrashes) {
    for (int round = 0; round < 50; ++round) {
        auto f = std::make_unique<ProviderWindow>();
        REQUIRE_WINDOW(*f);
        f->window->startRenderThread();
        auto root = f->rootElement();
        auto node = f->element(f->button);
        std::atomic<bool> started{false};
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            auto rootSimple = query<IRawElementProviderSimple>(root.get(), uia::kIidRawElementProviderSimple);
            auto nodeSimple = query<IRawElementProviderSimple>(node.get(), uia::kIidRawElementProviderSimple);
            while (!stop.load()) {
                for (int property : {uia::kNameProperty, uia::kControlTypeProperty, uia::kIsEnabledProperty}) {
                    VARIANT v;
                    if (SUCCEEDED(rootSimple->GetPropertyValue(property, &v)))
                        VariantClear(&v);
                    if (SUCCEEDED(nodeSimple->GetPropertyValue(property, &v)))
                        VariantClear(&v);
                }
                uia::UiaRect r;
                node->get_BoundingRectangle(&r);
                started.store(true);
            }
        });
        while (!started.load())
            std::this_thread::yield();
        f.reset();  // detaches the element, destroys the native window and the widgets
        stop.store(true);
        reader.join();
        VARIANT v;
        auto simple = query<IRawElementProviderSimple>(node.get(), uia::kIidRawElementProviderSimple);
        EXPECT_EQ(simple->GetPropertyValue(uia::kNameProperty, &v), uia::kElementNotAvailable) << round;
    }
}

// Answers every semantic action with `accept` and records it.
class ActionRecorder : public Widget {
public:
    bool handleSemanticAction(SemanticAction action, const std::string& argument) override {
        actions.push_back({static_cast<uint32_t>(action), argument});
        return accept;
    }
    std::vector<std::pair<uint32_t, std::string>> actions;
    bool accept = true;
};

std::shared_ptr<ActionRecorder> recorderAt(float x, float y) {
    auto w = std::make_shared<ActionRecorder>();
    ProviderWindow::place(w, x, y);
    w->setSize(20, 20);
    return w;
}

TEST(WindowProviderPatterns, RangeValueAndValue) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto slider = recorderAt(200, 200);
    Semantics& r = WidgetTestApi(*slider).semanticsRecord();
    r.hasRange = true;
    r.rangeMinimum = 0;
    r.rangeMaximum = 1;
    r.rangeValue = 0.5;
    r.actions = static_cast<uint32_t>(SemanticAction::SetValue);
    auto password = recorderAt(240, 200);
    WidgetTestApi(*password).semanticsRecord().obscured = true;
    WidgetTestApi(*password).semanticsRecord().value = "secret";
    WidgetTestApi(*password).semanticsRecord().actions = static_cast<uint32_t>(SemanticAction::SetValue);
    f.stack->addChild(slider);
    f.stack->addChild(password);
    f.frame();

    auto range = query<uia::IRangeValueProvider>(f.element(slider).get(), uia::kIidRangeValueProvider);
    ASSERT_TRUE(range);
    double v = 0;
    EXPECT_EQ(range->get_Value(&v), S_OK);
    EXPECT_EQ(v, 0.5);
    EXPECT_EQ(range->SetValue(0.1), S_OK);
    ASSERT_EQ(slider->actions.size(), 1u);
    EXPECT_EQ(slider->actions[0], (std::pair<uint32_t, std::string>{4, "0.10000000000000001"}));
    EXPECT_EQ(range->SetValue(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
    EXPECT_EQ(range->SetValue(1.5), E_INVALIDARG);
    slider->accept = false;
    EXPECT_EQ(range->SetValue(1.0), uia::kInvalidOperation);
    slider->setEnabled(false);
    EXPECT_EQ(range->SetValue(1.0), uia::kElementNotEnabled);
    EXPECT_EQ(slider->actions.size(), 2u);

    auto value = query<uia::IValueProvider>(f.element(password).get(), uia::kIidValueProvider);
    ASSERT_TRUE(value);
    BSTR text = nullptr;
    EXPECT_EQ(value->get_Value(&text), E_ACCESSDENIED);
    EXPECT_EQ(value->SetValue(L"new \u00e9"), S_OK);
    EXPECT_EQ(password->actions.back(), (std::pair<uint32_t, std::string>{4, "new \xC3\xA9"}));
    BOOL readOnly = TRUE;
    EXPECT_EQ(value->get_IsReadOnly(&readOnly), S_OK);
    EXPECT_FALSE(readOnly);
    password->accept = false;
    EXPECT_EQ(value->SetValue(L""), uia::kInvalidOperation);
}

TEST(WindowProviderPatterns, GridSelectionAndExpandCollapse) {
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    auto grid = std::make_shared<Stack>();
    ProviderWindow::place(grid, 200, 150);
    grid->setSize(100, 100);
    WidgetTestApi(*grid).semanticsRecord().isGrid = true;
    WidgetTestApi(*grid).semanticsRecord().gridRowCount = 2;
    WidgetTestApi(*grid).semanticsRecord().gridColumnCount = 2;
    WidgetTestApi(*grid).semanticsRecord().isSelectionContainer = true;
    auto cell = recorderAt(0, 0);
    WidgetTestApi(*cell).semanticsRecord().isGridItem = true;
    WidgetTestApi(*cell).semanticsRecord().gridRow = 1;
    WidgetTestApi(*cell).semanticsRecord().selectable = true;
    WidgetTestApi(*cell).semanticsRecord().selected = true;
    WidgetTestApi(*cell).semanticsRecord().expandable = true;
    cell->accept = false;
    grid->addChild(cell);
    f.stack->addChild(grid);
    f.frame();

    auto gridElement = f.element(grid);
    auto gridPattern = query<uia::IGridProvider>(gridElement.get(), uia::kIidGridProvider);
    ASSERT_TRUE(gridPattern);
    ComRef<IRawElementProviderSimple> item;
    EXPECT_EQ(gridPattern->GetItem(2, 0, item.put()), E_INVALIDARG);
    EXPECT_EQ(gridPattern->GetItem(-1, 0, item.put()), E_INVALIDARG);
    EXPECT_EQ(gridPattern->GetItem(0, 1, item.put()), uia::kCorInvalidOperation);
    ASSERT_EQ(gridPattern->GetItem(1, 0, item.put()), S_OK);
    EXPECT_EQ(static_cast<WindowProvider*>(item.get())->nodeId(), cell->id());

    auto cellElement = f.element(cell);
    auto gridItem = query<uia::IGridItemProvider>(cellElement.get(), uia::kIidGridItemProvider);
    ComRef<IRawElementProviderSimple> containing;
    ASSERT_EQ(gridItem->get_ContainingGrid(containing.put()), S_OK);
    EXPECT_EQ(static_cast<WindowProvider*>(containing.get())->nodeId(), grid->id());

    auto selection = query<uia::ISelectionProvider>(gridElement.get(), uia::kIidSelectionProvider);
    SAFEARRAY* selected = nullptr;
    ASSERT_EQ(selection->GetSelection(&selected), S_OK);
    LONG upper = -1;
    SafeArrayGetUBound(selected, 1, &upper);
    EXPECT_EQ(upper, 0);
    SafeArrayDestroy(selected);
    auto selectionItem = query<uia::ISelectionItemProvider>(cellElement.get(), uia::kIidSelectionItemProvider);
    EXPECT_EQ(selectionItem->Select(), uia::kCorInvalidOperation) << "the widget refuses";
    EXPECT_EQ(cell->actions.back().first, 64u);

    auto expand = query<uia::IExpandCollapseProvider>(cellElement.get(), uia::kIidExpandCollapseProvider);
    int state = -1;
    EXPECT_EQ(expand->get_ExpandCollapseState(&state), S_OK);
    EXPECT_EQ(state, uia::kCollapsed);
    cell->accept = true;
    EXPECT_EQ(expand->Expand(), S_OK);
    EXPECT_EQ(cell->actions.back().first, 2048u);
}

// Records what the event raiser raises.
struct RaisedEvent {
    enum Kind { kEvent, kProperty, kStructure } kind;
    int id;
    uint64_t nodeId;
};

std::mutex gRaisedMutex;
std::vector<RaisedEvent> gRaised;

uint64_t nodeIdOf(IRawElementProviderSimple* element) {
    return static_cast<WindowProvider*>(element)->nodeId();
}

HRESULT WINAPI recordEvent(IRawElementProviderSimple* element, int id) {
    std::lock_guard<std::mutex> lock(gRaisedMutex);
    gRaised.push_back({RaisedEvent::kEvent, id, nodeIdOf(element)});
    return S_OK;
}
HRESULT WINAPI recordProperty(IRawElementProviderSimple* element, int id, VARIANT, VARIANT) {
    std::lock_guard<std::mutex> lock(gRaisedMutex);
    gRaised.push_back({RaisedEvent::kProperty, id, nodeIdOf(element)});
    return S_OK;
}
HRESULT WINAPI recordStructure(IRawElementProviderSimple* element, int type, int*, int) {
    std::lock_guard<std::mutex> lock(gRaisedMutex);
    gRaised.push_back({RaisedEvent::kStructure, type, nodeIdOf(element)});
    return S_OK;
}

class RecordedEvents {
public:
    RecordedEvents() : saved_(automationEventCalls()) {
        automationEventCalls() = {&recordEvent, &recordProperty, &recordStructure};
        take();
    }
    ~RecordedEvents() { automationEventCalls() = saved_; }
    std::vector<RaisedEvent> take() {
        std::lock_guard<std::mutex> lock(gRaisedMutex);
        return std::exchange(gRaised, {});
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(gRaisedMutex);
        return gRaised.size();
    }

private:
    AutomationEventCalls saved_;
};

TEST(WindowProviderEvents, EachFramesChangesRaiseTheirEvents) {
    RecordedEvents recorded;
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    WindowProvider* element = f.window->automationElement();
    auto raise = [&] {
        f.frame();
        element->raiseAutomationEvents();
        return recorded.take();
    };
    EXPECT_TRUE(raise().empty()) << "the first frame raises nothing";
    EXPECT_TRUE(raise().empty()) << "nor does a frame without changes";

    auto added = std::make_shared<Widget>();
    added->setSize(10, 10);
    f.stack->addChild(added);
    auto events = raise();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, RaisedEvent::kStructure);
    EXPECT_EQ(events[0].id, uia::kStructureChildrenInvalidated);
    EXPECT_EQ(events[0].nodeId, 0u) << "raised on the window element";

    WidgetTestApi(*f.button).semanticsRecord().label = "Went";
    events = raise();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, RaisedEvent::kEvent);
    EXPECT_EQ(events[0].id, uia::kLayoutInvalidatedEvent);
    EXPECT_EQ(events[0].nodeId, 0u);

    f.window->setWindowActive(true);
    f.window->focusManager.requestFocus(f.checkbox.get());
    raise();
    f.window->focusManager.requestFocus(f.toggle.get());
    events = raise();
    std::vector<RaisedEvent> focusEvents;
    for (const RaisedEvent& e : events) {
        if (e.kind == RaisedEvent::kEvent && e.id == uia::kAutomationFocusChangedEvent)
            focusEvents.push_back(e);
    }
    ASSERT_EQ(focusEvents.size(), 1u);
    EXPECT_EQ(focusEvents[0].nodeId, f.toggle->id());
}

TEST(WindowProviderEvents, TheRenderThreadRaisesAfterItsFrames) {
    RecordedEvents recorded;
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    f.window->automationElement()->raiseAutomationEvents();  // the stored tree of the first frame
    f.window->startRenderThread();
    f.window->post([&] {
        auto added = std::make_shared<Widget>();
        added->setSize(10, 10);
        f.stack->addChild(added);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorded.count() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    f.window->stopRenderThread();
    const auto events = recorded.take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, RaisedEvent::kStructure);
}

TEST(WindowProviderEvents, RaisingThroughTheSystemLeavesOutWhatItLacks) {
    EXPECT_TRUE(probeImplemented([] {}));
    // Whether or not the system implements it, probing a call never ends the process.
    probeImplemented([] {
        uia::UiaPatternObject pattern = nullptr;
        UiaGetPatternProvider(nullptr, uia::kInvokePattern, &pattern);
    });
    ProviderWindow f;
    REQUIRE_WINDOW(f);
    WindowProvider* element = f.window->automationElement();
    element->raiseAutomationEvents();
    f.stack->addChild(std::make_shared<Widget>());
    WidgetTestApi(*f.button).semanticsRecord().label = "Changed";
    f.window->setWindowActive(true);
    f.window->focusManager.requestFocus(f.checkbox.get());
    f.frame();
    element->raiseAutomationEvents();  // structure, layout and focus events through the system's calls
    SUCCEED();
}

}  // namespace
}  // namespace lumo
