// The QR code window's painting and widgets: the code black on white at whole device pixels with its
// quiet zone, whatever the theme, and the answers the widgets give.

#include "capture/qr/qr_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "capture/qr/qr_codec.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"

namespace quorv {
namespace {

bool OnDevicePixel(float logical, float scale) {
    const float device = logical * scale;
    return std::fabs(device - std::round(device)) < 1e-3f;
}

TEST(QrImage, PaintsDarkModulesOnWhiteAtWholeDevicePixels) {
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        lumo::HeadlessWindow window;
        window.scale = scale;
        auto image = std::make_shared<QrImage>(EncodeQrModules("https://127.0.0.1/q"));
        image->attach(&window);
        image->setFrame({image->frame().left, image->frame().top, 232, 232});
        image->setTranslation(37.3f, 51.7f);  // an offset that is not on a device pixel
        lumo::test::RecordingCanvas canvas;
        image->onPaint(&canvas);

        const std::vector<lumo::test::CanvasOp> rects = canvas.opsNamed("drawRect");
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0].rect.left, 0);
        EXPECT_EQ(rects[0].rect.right, 232);
        EXPECT_EQ(rects[0].paint.color.r, 1.0f);
        EXPECT_EQ(rects[0].paint.color.a, 1.0f);

        const qrcodegen::QrCode& code = image->Code();
        int dark = 0;
        for (int y = 0; y < code.getSize(); ++y)
            for (int x = 0; x < code.getSize(); ++x)
                dark += code.getModule(x, y) ? 1 : 0;
        ASSERT_EQ(static_cast<int>(rects.size()), dark + 1);
        const float m = QrImage::ModuleSize(232, scale, code.getSize());
        EXPECT_GE(m * scale, 1.0f);
        EXPECT_TRUE(OnDevicePixel(m, scale));
        float left = 1e9f;
        float right = -1e9f;
        for (std::size_t i = 1; i < rects.size(); ++i) {
            const lumo::Rect& r = rects[i].rect;
            EXPECT_EQ(rects[i].paint.color.r, 0.0f);
            EXPECT_EQ(rects[i].paint.color.a, 1.0f);
            EXPECT_TRUE(OnDevicePixel(r.left + 37.3f, scale)) << r.left;
            EXPECT_TRUE(OnDevicePixel(r.top + 51.7f, scale)) << r.top;
            left = std::min(left, r.left);
            right = std::max(right, r.right);
        }
        EXPECT_GE(left, 4 * m - 0.01f);  // a quiet zone of at least four modules
        EXPECT_LE(right, 232 - 4 * m + 0.01f);
    }
}

TEST(QrContent, BuildsInBothThemesWithTheBuildGeneration) {
    for (bool dark : {false, true}) {
        const QrContent content = BuildQrContent("text", ThemePalette::Of(dark), nullptr, QrReplies{}, 7);
        ASSERT_TRUE(content.root);
        ASSERT_TRUE(content.close);
        EXPECT_TRUE(content.root->interaction().focusable);
        EXPECT_EQ(content.image->Code().getSize(), EncodeQrModules("text").getSize());
    }
}

// The card's answers in order, as "close of G" and "drag of G".
struct QrAnswers : ::testing::Test {
    QrContent Build(std::uint64_t generation) {
        QrReplies replies;
        replies.close = [this](std::uint64_t of) { answers.push_back("close of " + std::to_string(of)); };
        replies.drag = [this](std::uint64_t of) { answers.push_back("drag of " + std::to_string(of)); };
        QrContent content = BuildQrContent("text", ThemePalette::Of(false), nullptr, replies, generation);
        window.onSizeChanged(static_cast<int>(kQrWindowWidth), static_cast<int>(kQrWindowHeight));
        window.setRootWidget(content.root);
        window.renderFrame(nullptr);
        return content;
    }
    void Press(const std::shared_ptr<lumo::Widget>& widget, float x, float y, int button = 1) {
        const lumo::Point at = widget->localToGlobal({x, y});
        window.dispatchMouseDown(at.x, at.y, button, 0);
        window.dispatchMouseUp(at.x, at.y, button, 0);
    }
    std::vector<std::string> answers;
    lumo::HeadlessWindow window;
};

TEST_F(QrAnswers, CloseButtonAndEscapeCloseAndOtherPressesDragWithTheBuildGeneration) {
    const QrContent content = Build(7);
    Press(content.close, 10, 10);
    EXPECT_EQ(answers, std::vector<std::string>{"close of 7"}) << "a press on the button is the button's";

    answers.clear();
    Press(content.image, 20, 20);
    EXPECT_EQ(answers, std::vector<std::string>{"drag of 7"}) << "the code is not a button";

    answers.clear();
    Press(content.image, 20, 20, 2);
    EXPECT_TRUE(answers.empty()) << "only the primary button drags";

    answers.clear();
    window.focusManager.requestFocus(content.root.get());
    window.dispatchKey(lumo::kKeyEscape, 0, true);
    window.dispatchKey(lumo::kKeyEscape, 0, false);
    EXPECT_EQ(answers, std::vector<std::string>{"close of 7"});
}

}  // namespace
}  // namespace quorv
