#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "capture/surface/annotation_test_images.h"
#include "capture/surface/image_toolbar_layout.h"
#include "capture/surface/native_image_surface.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/tooltip.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

// Placement of the bars on a 1920 x 1080 surface unless a case says otherwise.
struct PlacementCase {
    const char* name;
    ToolbarPlacementInput in;
    float x, y, toolbarWidth, optionsWidth;
    bool toolbarVisible, optionsVisible;
};

ToolbarPlacementInput Overlay(float l, float t, float r, float b, ImageTool tool = ImageTool::Rectangle,
                              float w = 1920.0f, float h = 1080.0f) {
    ToolbarPlacementInput in;
    in.width = w;
    in.height = h;
    in.left = l;
    in.top = t;
    in.right = r;
    in.bottom = b;
    in.hasSelection = true;
    in.tool = tool;
    return in;
}

ToolbarPlacementInput Editor(float w, float h, bool maximized) {
    ToolbarPlacementInput in = Overlay(0, 0, w, h, ImageTool::None, w, h);
    in.editorMode = true;
    in.maximized = maximized;
    return in;
}

ToolbarPlacementInput Dragging() {
    ToolbarPlacementInput in = Overlay(100, 100, 900, 500);
    in.selecting = true;
    return in;
}

TEST(ToolbarPlacementTest, FollowsTheSelectionAndStaysOnTheSurface) {
    const PlacementCase cases[] = {
        {"under the selection, right-aligned", Overlay(500, 100, 1400, 500), 729, 508, 671, 342, true, true},
        {"near the left edge", Overlay(10, 100, 400, 500), 8, 508, 671, 342, true, true},
        {"near the right edge", Overlay(1500, 100, 1915, 500), 1920 - 671 - 8, 508, 671, 342, true, true},
        {"no room below: above", Overlay(500, 300, 1400, 1030), 729, 248, 671, 342, true, true},
        {"no room below or above: inside", Overlay(500, 40, 1400, 1030), 729, 978, 671, 342, true, true},
        {"inside, never above 8", Overlay(500, 10, 1400, 50, ImageTool::Rectangle, 1920, 90), 729, 8, 671, 342, true,
         true},
        {"narrow surface", Overlay(100, 100, 500, 300, ImageTool::Rectangle, 600, 400), 8, 308, 584, 342, true, true},
        {"narrow surface, mosaic", Overlay(100, 100, 500, 300, ImageTool::MosaicBlur, 600, 400), 8, 308, 584, 166, true,
         true},
        {"mosaic tool", Overlay(500, 100, 1400, 500, ImageTool::MosaicPixel), 729, 508, 671, 166, true, true},
        {"no tool: no options bar", Overlay(500, 100, 1400, 500, ImageTool::None), 729, 508, 671, 342, true, false},
        {"hidden during a selection drag", Dragging(), 229, 508, 671, 342, false, false},
        {"editor", Editor(1920, 1080, false), (1920 - 512) / 2.0f, 64, 512, 342, true, false},
        {"editor maximised", Editor(1920, 1080, true), (1920 - 512) / 2.0f, 48, 512, 342, true, false},
        {"small editor", Editor(400, 300, false), 24, 64, 352, 342, true, false},
    };
    for (const PlacementCase& c : cases) {
        const ToolbarPlacement p = PlaceToolbar(c.in);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.name;
        EXPECT_FLOAT_EQ(p.toolbarWidth, c.toolbarWidth) << c.name;
        EXPECT_FLOAT_EQ(p.optionsWidth, c.optionsWidth) << c.name;
        EXPECT_EQ(p.toolbarVisible, c.toolbarVisible) << c.name;
        EXPECT_EQ(p.optionsVisible, c.optionsVisible) << c.name;
    }
    ToolbarPlacementInput none = Overlay(500, 100, 1400, 500);
    none.hasSelection = false;
    EXPECT_FALSE(PlaceToolbar(none).toolbarVisible);
    EXPECT_FALSE(PlaceToolbar(none).optionsVisible);
    EXPECT_FLOAT_EQ(PlaceToolbar(Editor(1920, 1080, false)).titleBarInset, 24.0f);
    EXPECT_FLOAT_EQ(PlaceToolbar(Editor(1920, 1080, true)).titleBarInset, 8.0f);
}

// A surface on a plain image filling an 800 x 600 window (the editor: a 1000 x 700 window).
class ToolbarTest : public ::testing::Test {
protected:
    void Make(bool editor, ImageToolbarModel model = test::NamedToolbarModel()) {
        window.onSizeChanged(editor ? 1000 : 800, editor ? 700 : 600);
        surface =
            std::make_shared<NativeImageSurface>(test::FilledImage(800, 600), editor, std::move(model),
                                                 [this](NativeImageResult r) { results.push_back(std::move(r)); });
        window.setRootWidget(surface);
        window.renderFrame(nullptr);
        surface->requestFocus();
    }

    // A bar's button as the row holds it: inside the tooltip that shows its text.
    static std::shared_ptr<lumo::Widget> Unwrapped(const std::shared_ptr<lumo::Widget>& child) {
        if (dynamic_cast<lumo::Tooltip*>(child.get()) != nullptr && child->child())
            return child->child();
        return child;
    }

    // The main toolbar's row as labels, "|" for a separator.
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& wrapped : surface->ToolbarRow()->children) {
            const std::shared_ptr<lumo::Widget> child = Unwrapped(wrapped);
            out.push_back(child->semanticsRecord().label.empty() ? "|" : child->semanticsRecord().label);
        }
        return out;
    }

    // Labels of the buttons not wrapped in a tooltip of their own text (none expected).
    std::vector<std::string> WithoutTheirTooltip() const {
        std::vector<std::string> out;
        for (const auto& row : {surface->ToolbarRow(), surface->OptionsRow()})
            for (const auto& wrapped : row->children) {
                const std::string& label = Unwrapped(wrapped)->semanticsRecord().label;
                const auto* tip = dynamic_cast<lumo::Tooltip*>(wrapped.get());
                if (!label.empty() && (tip == nullptr || tip->text != label))
                    out.push_back(label);
            }
        return out;
    }

    std::shared_ptr<lumo::Widget> Button(const std::string& label) const {
        for (const auto& row : {surface->ToolbarRow(), surface->OptionsRow()})
            for (const auto& wrapped : row->children)
                if (const auto child = Unwrapped(wrapped); child->semanticsRecord().label == label)
                    return child;
        return nullptr;
    }

    std::vector<ImageResultKind> Finished() const {
        std::vector<ImageResultKind> out;
        for (const NativeImageResult& r : results)
            if (r.kind != ImageResultKind::SelectionState && r.kind != ImageResultKind::ColorFormat)
                out.push_back(r.kind);
        return out;
    }

    lumo::HeadlessWindow window;
    std::shared_ptr<NativeImageSurface> surface;
    std::vector<NativeImageResult> results;
};

TEST_F(ToolbarTest, TheScreenshotAndEditorToolbarsShowTheirEntriesInOrder) {
    const std::vector<std::string> tools = {"edit-rect",  "edit-ellipse", "edit-arrow", "edit-line",
                                            "edit-brush", "edit-text",    "edit-mosaic"};
    Make(false);
    std::vector<std::string> expected = tools;
    for (const char* e : {"|", "edit-undo", "edit-redo", "|", "ocr", "qr", "pin", "crop", "long-screenshot", "|",
                          "save", "cancel", "done-copy"})
        expected.push_back(e);
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(WithoutTheirTooltip(), std::vector<std::string>{}) << "each button shows its text on hover";
    EXPECT_EQ(surface->TitleBar(), nullptr);

    Make(true);
    expected = tools;
    for (const char* e : {"|", "edit-undo", "edit-redo", "zoom-original", "|", "save", "cancel", "done-copy"})
        expected.push_back(e);
    EXPECT_EQ(Order(), expected);
    ASSERT_NE(surface->TitleBar(), nullptr);
}

TEST_F(ToolbarTest, BarsAppearWithASelectionAndFollowIt) {
    Make(false);
    EXPECT_FALSE(surface->MainToolbar()->isVisible());
    surface->SetSelection({300, 100, 700, 400});
    window.renderFrame(nullptr);
    EXPECT_TRUE(surface->MainToolbar()->isVisible());
    EXPECT_FALSE(surface->OptionsBar()->isVisible()) << "no tool yet";
    // K = 671 on an 800-unit surface: x = clamp(700 - 671, 8, 121) = 29, y = 408.
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().left, 29.0f);
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().top, 408.0f);
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().width, 671.0f);

    surface->RunToolbarEntry(kImageToolbarEntries[0]);
    window.renderFrame(nullptr);
    EXPECT_EQ(surface->Tool(), ImageTool::Rectangle);
    EXPECT_TRUE(surface->OptionsBar()->isVisible());
    EXPECT_FLOAT_EQ(surface->OptionsBar()->frame().top, 408.0f + 56.0f);
    EXPECT_FLOAT_EQ(surface->OptionsBar()->frame().width, 342.0f);
    int colors = 0;
    for (const auto& child : surface->OptionsRow()->children)
        colors += child->isVisible() ? 1 : 0;
    EXPECT_EQ(colors, 11) << "three stroke sizes and eight colours";

    surface->SelectTool(ImageTool::MosaicBlur);
    window.renderFrame(nullptr);
    EXPECT_FLOAT_EQ(surface->OptionsBar()->frame().width, 166.0f);
    std::vector<std::string> shown;
    for (const auto& child : surface->OptionsRow()->children)
        if (child->isVisible())
            shown.push_back(Unwrapped(child)->semanticsRecord().label);
    EXPECT_EQ(shown, (std::vector<std::string>{"stroke_small", "stroke_medium", "stroke_large", "pixel", "blur"}));
    EXPECT_GT(Button("edit-mosaic")->boxStyle().decoration.borderWidth, 0.0f)
        << "the mosaic button shows blur as selected";

    // A selection drag hides both bars.
    surface->SelectTool(ImageTool::MosaicBlur);
    ASSERT_EQ(surface->Tool(), ImageTool::None);
    window.dispatchMouseDown(100, 500, lumo::kButtonPrimary, 0);
    window.dispatchMouseMove(200, 560, 0);
    EXPECT_TRUE(surface->Selecting());
    EXPECT_FALSE(surface->MainToolbar()->isVisible());
    EXPECT_FALSE(surface->OptionsBar()->isVisible());
    window.dispatchMouseUp(200, 560, lumo::kButtonPrimary, 0);
}

TEST_F(ToolbarTest, AnUnchangedPlacementTouchesNoWidget) {
    Make(false);
    surface->SetSelection({300, 100, 700, 400});
    window.renderFrame(nullptr);
    const std::uint64_t styled = surface->ToolbarStyleCount();
    for (int i = 0; i < 3; ++i) {
        surface->UpdateToolbarPlacement();
        window.requestRepaint({});
        window.renderFrame(nullptr);
    }
    window.dispatchMouseMove(500, 200, 0);
    EXPECT_EQ(surface->ToolbarStyleCount(), styled);
    surface->SetStrokeWidth(8.0f);
    surface->UpdateToolbarPlacement();
    EXPECT_EQ(surface->ToolbarStyleCount(), styled + 1);
    surface->SetMaximized(true);
    EXPECT_EQ(surface->ToolbarStyleCount(), styled + 2) << "maximising places the bars again";
}

TEST_F(ToolbarTest, MosaicSwitchesBlurToPixelThenOff) {
    Make(false);
    surface->SetSelection({300, 100, 700, 400});
    const ImageToolbarEntry& mosaic = kImageToolbarEntries[6];
    ASSERT_STREQ(mosaic.icon, "edit-mosaic");
    surface->SelectTool(ImageTool::MosaicBlur);
    surface->RunToolbarEntry(mosaic);
    EXPECT_EQ(surface->Tool(), ImageTool::MosaicPixel);
    surface->RunToolbarEntry(mosaic);
    EXPECT_EQ(surface->Tool(), ImageTool::None);
    // The mode buttons always switch their mode on.
    Button("blur")->interaction().onTap();
    EXPECT_EQ(surface->Tool(), ImageTool::MosaicBlur);
    Button("blur")->interaction().onTap();
    EXPECT_EQ(surface->Tool(), ImageTool::MosaicBlur);
    Button("pixel")->interaction().onTap();
    EXPECT_EQ(surface->Tool(), ImageTool::MosaicPixel);
}

TEST_F(ToolbarTest, OptionsSetStrokeAndColourAndMarkTheChosenOne) {
    Make(false);
    surface->SetSelection({300, 100, 700, 400});
    surface->SelectTool(ImageTool::Brush);
    Button("stroke_large")->interaction().onTap();
    EXPECT_FLOAT_EQ(surface->StrokeWidth(), 8.0f);
    Button("blue")->interaction().onTap();
    EXPECT_EQ(PackColorArgb(surface->CurrentColor().r, surface->CurrentColor().g, surface->CurrentColor().b,
                            surface->CurrentColor().a),
              0xFF0000FFu);
    EXPECT_FLOAT_EQ(Button("stroke_large")->boxStyle().decoration.borderWidth, 2.0f);
    EXPECT_FLOAT_EQ(Button("stroke_small")->boxStyle().decoration.borderWidth, 0.0f);
    EXPECT_FLOAT_EQ(Button("blue")->boxStyle().decoration.borderWidth, 2.0f);
    EXPECT_FLOAT_EQ(Button("red")->boxStyle().decoration.borderWidth, 0.0f);
    Button("stroke_small")->interaction().onTap();
    EXPECT_FLOAT_EQ(surface->StrokeWidth(), 2.0f);
}

TEST_F(ToolbarTest, EnterOrSpaceOnAFocusedButtonActsLikeATap) {
    Make(false);
    surface->SetSelection({300, 100, 700, 400});
    window.renderFrame(nullptr);
    Button("edit-ellipse")->requestFocus();
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    window.dispatchKey(lumo::kKeyEnter, 0, false);
    EXPECT_EQ(surface->Tool(), ImageTool::Ellipse);
    window.dispatchKey(lumo::kKeySpace, 0, true);
    window.dispatchKey(lumo::kKeySpace, 0, false);
    EXPECT_EQ(surface->Tool(), ImageTool::None);
    EXPECT_TRUE(Finished().empty()) << "the key acted on the button, not on the surface";

    Button("done-copy")->requestFocus();
    window.dispatchKey(lumo::kKeySpace, 0, true);
    EXPECT_EQ(Finished(), (std::vector<ImageResultKind>{ImageResultKind::Done}));
    Button("cancel")->interaction().onTap();
    EXPECT_EQ(Finished().back(), ImageResultKind::Cancel);
}

TEST_F(ToolbarTest, UndoAndRedoFollowTheirStacks) {
    Make(true);
    window.renderFrame(nullptr);
    const auto undo = surface->UndoButton();
    const auto redo = surface->RedoButton();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FLOAT_EQ(undo->boxStyle().opacity, 0.38f);
    EXPECT_FALSE(redo->isEnabled());
    surface->SelectTool(ImageTool::Rectangle);
    window.dispatchMouseDown(200, 200, lumo::kButtonPrimary, 0);
    window.dispatchMouseMove(260, 260, 0);
    window.dispatchMouseUp(260, 260, lumo::kButtonPrimary, 0);
    ASSERT_TRUE(surface->Document().CanUndo());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FLOAT_EQ(undo->boxStyle().opacity, 1.0f);
    undo->interaction().onTap();
    EXPECT_FALSE(surface->Document().CanUndo());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_FLOAT_EQ(redo->boxStyle().opacity, 1.0f);
}

TEST_F(ToolbarTest, TheEditorCentresItsBarsAndTitleButtonsFinish) {
    Make(true);
    window.renderFrame(nullptr);
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().left, (1000.0f - 512.0f) / 2.0f);
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().top, 64.0f);
    EXPECT_FLOAT_EQ(surface->TitleBar()->frame().left, 1000.0f - 24.0f - 104.0f);
    EXPECT_FLOAT_EQ(surface->TitleBar()->frame().top, 24.0f);
    surface->SetMaximized(true);
    window.renderFrame(nullptr);
    EXPECT_FLOAT_EQ(surface->MainToolbar()->frame().top, 48.0f);
    EXPECT_FLOAT_EQ(surface->TitleBar()->frame().top, 8.0f);
    surface->RunTitleButton(ImageResultKind::Minimize);
    surface->RunTitleButton(ImageResultKind::MaximizeRestore);
    surface->RunTitleButton(ImageResultKind::Cancel);
    EXPECT_EQ(Finished(), (std::vector<ImageResultKind>{ImageResultKind::Minimize, ImageResultKind::MaximizeRestore,
                                                        ImageResultKind::Cancel}));
}

TEST_F(ToolbarTest, PointerClicksOnTheBarsReachTheirButtons) {
    Make(true);
    window.renderFrame(nullptr);
    const std::shared_ptr<lumo::Widget> bar = surface->TitleBar();
    const lumo::Point middle = bar->localToGlobal({bar->frame().width / 2.0f, bar->frame().height / 2.0f});
    window.dispatchMouseMove(middle.x, middle.y, 0);
    window.dispatchMouseDown(middle.x, middle.y, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(middle.x, middle.y, lumo::kButtonPrimary, 0);
    EXPECT_EQ(Finished(), std::vector<ImageResultKind>{ImageResultKind::MaximizeRestore}) << "the middle title button";

    const std::shared_ptr<lumo::Widget> rect = Button("edit-rect");
    ASSERT_NE(rect, nullptr);
    const lumo::Point centre = rect->localToGlobal({rect->frame().width / 2.0f, rect->frame().height / 2.0f});
    window.dispatchMouseMove(centre.x, centre.y, 0);
    window.dispatchMouseDown(centre.x, centre.y, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(centre.x, centre.y, lumo::kButtonPrimary, 0);
    EXPECT_EQ(surface->Tool(), ImageTool::Rectangle);
}

TEST_F(ToolbarTest, ZoomOriginalResetsZoomAndPan) {
    Make(true);
    window.dispatchWheel(500, 350, 0, 1, 0);
    ASSERT_NE(surface->Zoom(), 1.0f);
    surface->RunToolbarEntry(kImageToolbarEntries[14]);
    EXPECT_FLOAT_EQ(surface->Zoom(), 1.0f);
    EXPECT_EQ(surface->Pan(), (lumo::Point{0, 0}));
}

TEST_F(ToolbarTest, AModelWithoutAnIconOrTooltipCannotBuildTheBars) {
    ImageToolbarModel model = test::NamedToolbarModel();
    model.icons.erase("done-copy");
    try {
        Make(false, model);
        FAIL() << "a surface without the done-copy icon";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("done-copy"), std::string::npos) << e.what();
    }
    model = test::NamedToolbarModel();
    model.tooltips.erase("blur");
    EXPECT_THROW(Make(false, model), std::out_of_range);
}

std::string IconFile(const ResourceManager& resources) {
    const std::optional<ResourceView> file = resources.Get("screenshot_toolbar_icons.json");
    return file ? std::string(file->text()) : std::string();
}

TEST(ImageToolbarModelTest, TheEmbeddedIconsMakeACompleteModel) {
    const test_support::LoadedResources resources;
    const std::string file = IconFile(resources);
    ASSERT_FALSE(file.empty());
    for (const bool dark : {false, true}) {
        const ImageToolbarModel model = BuildImageToolbarModel(file, dark, FallbackTexts());
        EXPECT_EQ(model.dark, dark);
        EXPECT_EQ(model.icons.size(), 21u);
        for (const auto& [name, icon] : model.icons) {
            ASSERT_NE(icon, nullptr) << name;
            EXPECT_GT(icon->width(), 0.0f) << name;
        }
        EXPECT_EQ(model.tooltips.size(), 21u + 13u);
        EXPECT_FLOAT_EQ(model.panelColor.a, dark ? 0.846f : 0.79f);
        // A surface builds from it.
        lumo::HeadlessWindow window;
        window.onSizeChanged(400, 300);
        EXPECT_NO_THROW(NativeImageSurface(test::FilledImage(40, 30), true, model, {}));
    }
    // The hosts' form reads the icon file from the resources it is handed; without a language table the
    // fallbacks show.
    const ConfigManager config;
    const ImageToolbarModel current = BuildImageToolbarModel(config, resources, FallbackTexts());
    EXPECT_EQ(current.icons.size(), 21u);
    EXPECT_EQ(current.tooltips.at("done-copy"), "Done & Copy (Enter)");
    EXPECT_EQ(current.tooltips.at("window-maximize"), "Maximize / Restore");
    EXPECT_EQ(current.tooltips.at("pixel"), "Pixelate");
    EXPECT_EQ(current.title, "Edit Image");

    EXPECT_THROW(BuildImageToolbarModel(R"({"btn-x": "<svg"})", false, FallbackTexts()), std::runtime_error);
    EXPECT_THROW(BuildImageToolbarModel(R"({"btn": "<svg/>"})", false, FallbackTexts()), std::out_of_range);
    EXPECT_THROW(BuildImageToolbarModel("[1, 2", false, FallbackTexts()), std::exception);
}

TEST(ImageToolbarModelTest, IconsAreRecolouredForTheTheme) {
    const std::string svg =
        R"(<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect width=\"24\" height=\"24\" fill=\"currentColor\"/></svg>)";
    const std::string file =
        R"({"btn-cancel": ")" + svg + R"(", "btn-done-copy": ")" + svg + R"(", "btn-qr": ")" + svg + R"("})";
    struct Case {
        bool dark;
        const char* name;
        std::uint32_t rgb;
    };
    for (const Case& c : {Case{true, "cancel", 0xFB7185}, Case{false, "cancel", 0xF43F5E},
                          Case{true, "done-copy", 0xFFFFFF}, Case{false, "qr", 0x18181B}, Case{true, "qr", 0xF5F5F5}}) {
        const ImageToolbarModel model = BuildImageToolbarModel(file, c.dark, FallbackTexts());
        std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(24, 24);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->beginFrame());
        target->canvas()->beginFrame(24, 24, 1.0f);
        target->canvas()->clear({0, 0, 0, 0});
        target->canvas()->drawImage(*model.icons.at(c.name), 0, 0, 24, 24, nullptr, 1.0f);
        ASSERT_TRUE(target->present());
        const lumo::SurfaceSnapshot shot = target->snapshot();
        EXPECT_EQ(shot.pixels[12 * 24 + 12] & 0xFFFFFFu, c.rgb) << c.name << (c.dark ? " dark" : " light");
    }
}

}  // namespace
}  // namespace quorv
