#include "lumo/widgets/image_view.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lumo/platform/image.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

const std::string kWideSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
    "<rect width=\"200\" height=\"100\" fill=\"#3060c0\"/></svg>";

void expectRect(const Rect& actual, const Rect& expected, const char* what, const char* name) {
    EXPECT_NEAR(actual.left, expected.left, 1e-3) << name << " " << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-3) << name << " " << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-3) << name << " " << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-3) << name << " " << what;
}

TEST(ImagePlacementTest, FitAndAlignmentPlaceTheImage) {
    struct Case {
        const char* name;
        float iw, ih, bw, bh;
        int fit;
        float ax, ay;
        Rect source, destination;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"fill stretches", 200, 100, 100, 100, kFitFill, 0, 0, {0, 0, 200, 100}, {0, 0, 100, 100}},
        {"contain", 200, 100, 100, 100, kFitContain, 0, 0, {0, 0, 200, 100}, {0, 25, 100, 75}},
        {"contain at the top", 200, 100, 100, 100, kFitContain, 0, -1, {0, 0, 200, 100}, {0, 0, 100, 50}},
        {"cover", 200, 100, 100, 100, kFitCover, 0, 0, {50, 0, 150, 100}, {0, 0, 100, 100}},
        {"cover at the right", 200, 100, 100, 100, kFitCover, 1, 0, {100, 0, 200, 100}, {0, 0, 100, 100}},
        {"width", 200, 100, 100, 100, kFitWidth, 0, 0, {0, 0, 200, 100}, {0, 25, 100, 75}},
        {"height", 200, 100, 100, 100, kFitHeight, 0, 0, {50, 0, 150, 100}, {0, 0, 100, 100}},
        {"natural size, cut", 200, 100, 100, 100, kFitNone, 0, 0, {50, 0, 150, 100}, {0, 0, 100, 100}},
        {"unknown fit is natural", 40, 20, 100, 100, 42, 0, 0, {0, 0, 40, 20}, {30, 40, 70, 60}},
        {"scale down never enlarges", 40, 20, 100, 100, kFitScaleDown, 0, 0, {0, 0, 40, 20}, {30, 40, 70, 60}},
        {"scale down shrinks", 200, 100, 100, 100, kFitScaleDown, 0, 0, {0, 0, 200, 100}, {0, 25, 100, 75}},
        {"alignment beyond 1 is clamped", 40, 20, 100, 100, kFitNone, 5, -5, {0, 0, 40, 20}, {60, 0, 100, 20}},
        {"alignment not a number is centred", 40, 20, 100, 100, kFitNone, nan, nan, {0, 0, 40, 20}, {30, 40, 70, 60}},
        {"zero box width", 200, 100, 0, 100, kFitFill, 0, 0, {}, {}},
        {"image of no height", 200, 0, 100, 100, kFitFill, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const ImagePlacement p = placeImage(c.iw, c.ih, c.bw, c.bh, c.fit, c.ax, c.ay);
        expectRect(p.source, c.source, "source", c.name);
        expectRect(p.destination, c.destination, "destination", c.name);
    }
}

TEST(ImageViewTest, MarkupAnywhereInTheSourceIsDecodedInline) {
    for (const std::string& source : {kWideSvg, "icon: " + kWideSvg, "<?xml version=\"1.0\"?>" + kWideSvg}) {
        auto view = ImageView::create(source);
        EXPECT_EQ(view->status, kImageLoaded) << source;
        ASSERT_NE(view->image, nullptr) << source;
        EXPECT_TRUE(view->errorText.empty());
        const Size s = view->intrinsicSize(1000, 1000);
        EXPECT_EQ(s.width, 200.0f);
        EXPECT_EQ(s.height, 100.0f);
    }
    auto view = ImageView::create(kWideSvg);
    EXPECT_EQ(view->debugName(), "ImageView");
    EXPECT_EQ(view->semantics().role, kSemanticImage);
    EXPECT_FALSE(view->interaction().focusable);
    EXPECT_EQ(ImageView::create("")->status, kImageNone);
}

TEST(ImageViewTest, AnUndecodablePathFailsWithTheErrorText) {
    auto view = ImageView::create("/no/such/folder/picture.png");
    EXPECT_EQ(view->status, kImageFailed);
    EXPECT_EQ(view->errorText, "Unable to decode image");
    EXPECT_EQ(view->image, nullptr);
    Size s = view->intrinsicSize(500, 500);
    EXPECT_EQ(s.width, 0.0f);
    EXPECT_EQ(s.height, 0.0f);

    // An error widget becomes the child while the image failed, and goes when one loads.
    auto placeholder = std::make_shared<Widget>();
    placeholder->setSize(30, 30);
    view->setErrorWidget(placeholder);
    EXPECT_EQ(view->child(), placeholder);
    view->setSize(60, 60);
    view->layout(100, 100);
    EXPECT_EQ(placeholder->frame().width, 30.0f);
    view->setImage(Image::fromData(kWideSvg.data(), kWideSvg.size()));
    EXPECT_EQ(view->status, kImageLoaded);
    EXPECT_EQ(view->child(), nullptr);
    EXPECT_TRUE(view->layoutBox().hasMeasureFunc());
}

TEST(ImageViewTest, PaintsThePlacedImageAndNothingWithoutWidth) {
    auto view = ImageView::create(kWideSvg);
    view->setFit(kFitContain);
    view->setSize(100, 100);
    view->layout(100, 100);
    test::WidgetRecorder canvas;
    view->paint(&canvas);
    const auto draws = canvas.opsNamed("drawImageRect");
    ASSERT_EQ(draws.size(), 1u);
    expectRect(draws[0].rect, {0, 25, 100, 75}, "destination", "contain");
    expectRect(canvas.imageSources[0], {0, 0, 200, 100}, "source", "contain");

    view->setSize(0, 100);
    view->layout(100, 100);
    canvas = test::WidgetRecorder();
    view->paint(&canvas);
    EXPECT_TRUE(canvas.opsNamed("drawImageRect").empty());
}

}  // namespace
}  // namespace lumo
