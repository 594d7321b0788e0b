// The QR code window's painting and widgets: the code black on white at whole device pixels with its
// quiet zone, whatever the theme, and the commands the widgets post.

#include "capture/qr/qr_content.h"

#include <gtest/gtest.h>

#include <cmath>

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
        image->window = &window;
        image->width = 232;
        image->height = 232;
        image->translationX = 37.3f;  // an offset that is not on a device pixel
        image->translationY = 51.7f;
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
        const QrContent content = BuildQrContent("text", ThemePalette::Of(dark), nullptr, WindowMessageTarget(), 7);
        ASSERT_TRUE(content.root);
        ASSERT_TRUE(content.close);
        EXPECT_TRUE(content.root->focusable);
        EXPECT_EQ(content.image->Code().getSize(), EncodeQrModules("text").getSize());
    }
}

}  // namespace
}  // namespace quorv
