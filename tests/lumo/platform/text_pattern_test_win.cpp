// The text pattern in process: on a text field and a label of a real window, and on a styled layout of
// our own for the attributes that need runs.

#include "base/utf_conversion.h"
#include "lumo/platform/text_pattern_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/text_layout.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/window_provider_win.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_field.h"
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

using uia::ITextProvider;
using uia::ITextRangeProvider;

std::string textOf(ITextRangeProvider* range, int maxLength = -1) {
    BSTR s = nullptr;
    if (FAILED(range->GetText(maxLength, &s)) || !s)
        return "<none>";
    std::string out = base::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s), SysStringLen(s)));
    SysFreeString(s);
    return out;
}

ComRef<ITextRangeProvider> documentOf(ITextProvider* provider) {
    ComRef<ITextRangeProvider> range;
    EXPECT_EQ(provider->get_DocumentRange(range.put()), S_OK);
    return range;
}

std::vector<ComRef<ITextRangeProvider>> rangesOf(SAFEARRAY* array) {
    std::vector<ComRef<ITextRangeProvider>> out;
    LONG upper = -1;
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        IUnknown* u = nullptr;
        SafeArrayGetElement(array, &i, &u);
        out.push_back(query<ITextRangeProvider>(u, uia::kIidTextRangeProvider));
        u->Release();
    }
    SafeArrayDestroy(array);
    return out;
}

bool isReserved(const VARIANT& v, HRESULT(WINAPI* reserved)(IUnknown**)) {
    IUnknown* expected = nullptr;
    reserved(&expected);
    return v.vt == VT_UNKNOWN && v.punkVal == expected;
}

// A window with a text field "hello wörld", a second field and a red label, laid out by one frame on this
// thread (no render thread: actions run here at once).
struct TextWindow {
    TextWindow() {
        WindowOptions options;
        options.title = "Text";
        options.width = 400;
        options.height = 300;
        window = Win32Window::create(options);
        field->setText("hello w\xC3\xB6rld");
        field->setWidth(300)->setHeight(36);
        other->setWidth(300)->setHeight(36);
        label->setTextColor(Color{1, 0, 0, 1});
        place(field, 10, 10);
        place(other, 10, 60);
        place(label, 10, 120);
        auto stack = Stack::create({field, other, label});
        stack->setSize(400, 300);
        window->setRootWidget(stack);
        window->onRender();
    }
    static void place(const std::shared_ptr<Widget>& w, float x, float y) {
        w->setPositionAbsolute()->setLeft(x)->setTop(y);
    }
    bool open() const { return window->isOpen() && window->automationElement(); }
    ComRef<uia::IRawElementProviderFragment> element(const std::shared_ptr<Widget>& w) const {
        auto root = query<uia::IRawElementProviderFragment>(
            static_cast<uia::IRawElementProviderSimple*>(window->automationElement()),
            uia::kIidRawElementProviderFragment);
        return findElement(root.get(), w->id());
    }
    ComRef<ITextProvider> textPattern(const std::shared_ptr<Widget>& w) const {
        auto simple = query<uia::IRawElementProviderSimple>(element(w).get(), uia::kIidRawElementProviderSimple);
        ComRef<IUnknown> pattern;
        if (simple)
            simple->GetPatternProvider(uia::kTextPattern, pattern.put());
        return query<ITextProvider>(pattern.get(), uia::kIidTextProvider);
    }

    std::unique_ptr<Win32Window> window;
    std::shared_ptr<TextField> field = TextField::create("Name");
    std::shared_ptr<TextField> other = TextField::create("Other");
    std::shared_ptr<Text> label = Text::create("Label text", 14, ColorSpec{});
};

#define REQUIRE_WINDOW(f) \
    if (!(f).open())      \
    GTEST_SKIP() << "no window system (run under a display)"

TEST(TextPattern, DocumentTextWordsAndSearch) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    auto provider = f.textPattern(f.field);
    ASSERT_TRUE(provider);
    auto doc = documentOf(provider.get());
    EXPECT_EQ(textOf(doc.get()), "hello w\xC3\xB6rld");
    EXPECT_EQ(textOf(doc.get(), 4), "hell");
    BSTR none = nullptr;
    EXPECT_EQ(doc->GetText(-2, &none), E_INVALIDARG);

    int moved = 0;
    EXPECT_EQ(doc->Move(2, 1, &moved), S_OK);  // Word: snaps to "hello", then the space
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(textOf(doc.get()), " ");
    EXPECT_EQ(doc->Move(2, 5, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(textOf(doc.get()), "w\xC3\xB6rld");
    EXPECT_EQ(doc->Move(9, 1, &moved), E_INVALIDARG);

    auto whole = documentOf(provider.get());
    BSTR needle = SysAllocString(L"W\u00d6R");
    ComRef<ITextRangeProvider> found;
    EXPECT_EQ(whole->FindText(needle, FALSE, TRUE, found.put()), S_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found.get()), "w\xC3\xB6r");
    ComRef<ITextRangeProvider> exact;
    EXPECT_EQ(whole->FindText(needle, FALSE, FALSE, exact.put()), S_OK);
    EXPECT_FALSE(exact);
    SysFreeString(needle);

    ComRef<ITextRangeProvider> none2;
    EXPECT_EQ(provider->RangeFromChild(nullptr, none2.put()), E_INVALIDARG);
    SAFEARRAY* children = nullptr;
    ASSERT_EQ(whole->GetChildren(&children), S_OK);
    EXPECT_TRUE(rangesOf(children).empty());
}

TEST(TextPattern, RangesFollowEditsAndCompareOnlyWithinTheirText) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    auto provider = f.textPattern(f.field);
    ASSERT_TRUE(provider);
    auto doc = documentOf(provider.get());
    int moved = 0;
    ASSERT_EQ(doc->MoveEndpointByUnit(0, 0, 6, &moved), S_OK);  // "wörld"
    EXPECT_EQ(textOf(doc.get()), "w\xC3\xB6rld");
    f.field->setText("say hello w\xC3\xB6rld");
    EXPECT_EQ(textOf(doc.get()), "w\xC3\xB6rld") << "the range moved with the insertion before it";

    auto a = documentOf(provider.get());
    auto b = documentOf(provider.get());
    ASSERT_EQ(a->MoveEndpointByUnit(0, 0, 2, &moved), S_OK);
    ASSERT_EQ(a->MoveEndpointByUnit(1, 0, -6, &moved), S_OK);  // [2, 9]
    ASSERT_EQ(b->MoveEndpointByUnit(0, 0, 4, &moved), S_OK);
    ASSERT_EQ(b->MoveEndpointByUnit(1, 0, -9, &moved), S_OK);  // [4, 6]
    int diff = 0;
    EXPECT_EQ(a->CompareEndpoints(1, b.get(), 0, &diff), S_OK);
    EXPECT_EQ(diff, 5);
    BOOL same = TRUE;
    EXPECT_EQ(a->Compare(b.get(), &same), S_OK);
    EXPECT_FALSE(same);
    ComRef<ITextRangeProvider> copy;
    ASSERT_EQ(a->Clone(copy.put()), S_OK);
    EXPECT_EQ(a->Compare(copy.get(), &same), S_OK);
    EXPECT_TRUE(same);
    EXPECT_EQ(a->MoveEndpointByRange(0, b.get(), 1), S_OK);  // start to 6
    EXPECT_EQ(textOf(a.get()), "llo");

    auto elsewhere = documentOf(f.textPattern(f.other).get());
    EXPECT_EQ(a->CompareEndpoints(1, elsewhere.get(), 0, &diff), E_INVALIDARG);
    EXPECT_EQ(a->Compare(elsewhere.get(), &same), E_INVALIDARG);
    EXPECT_EQ(a->CompareEndpoints(2, b.get(), 0, &diff), E_INVALIDARG);
}

TEST(TextPattern, SelectSetsTheFieldsSelectionUnlessItCannot) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    auto provider = f.textPattern(f.field);
    ASSERT_TRUE(provider);
    int mode = -1;
    ASSERT_EQ(provider->get_SupportedTextSelection(&mode), S_OK);
    EXPECT_EQ(mode, uia::kSupportedTextSelectionSingle);
    auto doc = documentOf(provider.get());
    int moved = 0;
    ASSERT_EQ(doc->MoveEndpointByUnit(0, 2, 2, &moved), S_OK);  // "wörld"
    EXPECT_EQ(doc->Select(), S_OK);
    EXPECT_EQ(f.field->anchor, 6u);
    EXPECT_EQ(f.field->extent, 11u);
    const Semantics s = f.field->semantics();
    EXPECT_EQ(s.textSelectionStart, 6u);
    EXPECT_EQ(s.textSelectionEnd, 11u);
    SAFEARRAY* selection = nullptr;
    ASSERT_EQ(provider->GetSelection(&selection), S_OK);
    const auto selected = rangesOf(selection);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(textOf(selected[0].get()), "w\xC3\xB6rld");

    CompositionEvent start(12, "", 0);
    f.field->onEvent(start);
    EXPECT_EQ(doc->Select(), uia::kCorInvalidOperation);

    auto label = f.textPattern(f.label);
    ASSERT_TRUE(label);
    ASSERT_EQ(label->get_SupportedTextSelection(&mode), S_OK);
    EXPECT_EQ(mode, uia::kSupportedTextSelectionNone);
    EXPECT_EQ(documentOf(label.get())->Select(), uia::kCorInvalidOperation);
    ASSERT_EQ(label->GetSelection(&selection), S_OK);
    EXPECT_TRUE(rangesOf(selection).empty());
}

TEST(TextPattern, LabelAttributesAndGeometry) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    f.label->setFontWeight(lumo::FontWeight::Bold);
    f.window->onRender();
    auto label = f.textPattern(f.label);
    ASSERT_TRUE(label);
    auto doc = documentOf(label.get());
    EXPECT_EQ(textOf(doc.get()), "Label text");
    VARIANT v;
    ASSERT_EQ(doc->GetAttributeValue(uia::kFontWeightAttribute, &v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 700);
    ASSERT_EQ(doc->GetAttributeValue(uia::kForegroundColorAttribute, &v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 255);
    ASSERT_EQ(doc->GetAttributeValue(uia::kIsReadOnlyAttribute, &v), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    ASSERT_EQ(doc->GetAttributeValue(30005, &v), S_OK);
    EXPECT_TRUE(isReserved(v, &UiaGetReservedNotSupportedValue));

    // Rectangles in screen pixels: inside the label's screen box.
    HWND hwnd = static_cast<HWND>(f.window->nativeHandle());
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const float scale = f.window->scaleFactor();
    SAFEARRAY* rects = nullptr;
    ASSERT_EQ(doc->GetBoundingRectangles(&rects), S_OK);
    LONG upper = -1;
    SafeArrayGetUBound(rects, 1, &upper);
    ASSERT_GE(upper, 3);
    double box[4] = {};
    for (LONG i = 0; i < 4; ++i)
        SafeArrayGetElement(rects, &i, &box[i]);
    SafeArrayDestroy(rects);
    EXPECT_NEAR(box[0], origin.x + 10 * scale, 2.0);
    EXPECT_NEAR(box[1], origin.y + 120 * scale, 2.0 + 10 * scale);
    EXPECT_GT(box[2], 0.0);

    // A point left of and above everything: the nearest position, the start.
    ComRef<ITextRangeProvider> atPoint;
    ASSERT_EQ(label->RangeFromPoint({double(origin.x), double(origin.y)}, atPoint.put()), S_OK);
    ASSERT_TRUE(atPoint);
    int diff = -1;
    EXPECT_EQ(atPoint->CompareEndpoints(0, doc.get(), 0, &diff), S_OK);
    EXPECT_EQ(diff, 0);
    ComRef<ITextRangeProvider> farRight;
    ASSERT_EQ(label->RangeFromPoint({origin.x + 390.0 * scale, origin.y + 125.0 * scale}, farRight.put()), S_OK);
    EXPECT_EQ(farRight->CompareEndpoints(0, doc.get(), 1, &diff), S_OK);
    EXPECT_EQ(diff, 0) << "right of the text: its end";
}

TEST(TextPattern, VisibleRangesAndScrolling) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    auto provider = f.textPattern(f.field);
    ASSERT_TRUE(provider);
    SAFEARRAY* visible = nullptr;
    ASSERT_EQ(provider->GetVisibleRanges(&visible), S_OK);
    const auto ranges = rangesOf(visible);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(textOf(ranges[0].get()), "hello w\xC3\xB6rld");
    EXPECT_EQ(documentOf(provider.get())->ScrollIntoView(TRUE), S_OK);

    auto empty = f.textPattern(f.other);
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->GetVisibleRanges(&visible), S_OK);
    const auto caretOnly = rangesOf(visible);
    ASSERT_EQ(caretOnly.size(), 1u) << "an empty text shows its caret";
    EXPECT_EQ(textOf(caretOnly[0].get()), "");
}

TEST(TextPattern, ElementsGoneAnswerNotAvailable) {
    TextWindow f;
    REQUIRE_WINDOW(f);
    auto provider = f.textPattern(f.field);
    ASSERT_TRUE(provider);
    auto doc = documentOf(provider.get());
    f.window->setRootWidget(Stack::create({}));
    f.window->onRender();
    BSTR s = nullptr;
    EXPECT_EQ(doc->GetText(-1, &s), uia::kElementNotAvailable);
    ComRef<ITextRangeProvider> again;
    EXPECT_EQ(provider->get_DocumentRange(again.put()), uia::kElementNotAvailable);
}

// A styled layout of our own, served through a context without a window.
struct StyledText {
    StyledText() {
        TextFontRange bold;
        bold.start = 0;
        bold.length = 4;
        bold.font = Font("default", 20);
        bold.font.weight = 700;
        bold.hasColor = true;
        bold.color = {1, 0, 0, 1};
        EXPECT_TRUE(buildNativeTextLayout(text, Font("default", 20), {}, layout, {bold}));
        auto shared = std::make_shared<const TextLayout>(layout);
        snapshot.text = text;
        snapshot.layout = shared;
        snapshot.engineLayout = shared->native ? shared->native->layout : nullptr;
        context = std::make_shared<TextPatternContext>(nullptr, this, 1);
        context->fetchSnapshot = [this] { return std::optional<TextLayoutSnapshot>(snapshot); };
        provider = ComRef<ITextProvider>(createTextProvider(context));
    }
    std::string text = "bold rest";
    TextLayout layout;
    TextLayoutSnapshot snapshot;
    std::shared_ptr<TextPatternContext> context;
    ComRef<ITextProvider> provider;
};

TEST(TextPattern, AttributesOverStyledRuns) {
    StyledText t;
    auto doc = documentOf(t.provider.get());
    VARIANT v;
    ASSERT_EQ(doc->GetAttributeValue(uia::kFontWeightAttribute, &v), S_OK);
    EXPECT_TRUE(isReserved(v, &UiaGetReservedMixedAttributeValue)) << "a bold and a regular run";
    int moved = 0;
    ASSERT_EQ(doc->MoveEndpointByUnit(1, 2, -2, &moved), S_OK);  // "bold"
    EXPECT_EQ(textOf(doc.get()), "bold");
    ASSERT_EQ(doc->GetAttributeValue(uia::kFontWeightAttribute, &v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 700);
    ASSERT_EQ(doc->GetAttributeValue(uia::kForegroundColorAttribute, &v), S_OK);
    EXPECT_EQ(v.lVal, 255);

    auto whole = documentOf(t.provider.get());
    VARIANT regular;
    VariantInit(&regular);
    regular.vt = VT_I4;
    regular.lVal = 400;
    ComRef<ITextRangeProvider> found;
    ASSERT_EQ(whole->FindAttribute(uia::kFontWeightAttribute, regular, FALSE, found.put()), S_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found.get()), " rest");
    VARIANT wrongType;
    VariantInit(&wrongType);
    wrongType.vt = VT_BSTR;
    wrongType.bstrVal = nullptr;
    ComRef<ITextRangeProvider> none;
    EXPECT_EQ(whole->FindAttribute(uia::kFontWeightAttribute, wrongType, FALSE, none.put()), E_INVALIDARG);

    // Format units end where the styling changes.
    auto format = documentOf(t.provider.get());
    ASSERT_EQ(format->ExpandToEnclosingUnit(1), S_OK);
    EXPECT_EQ(textOf(format.get()), "bold");
}

}  // namespace
}  // namespace lumo
