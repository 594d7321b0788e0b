#include "lumo/platform/text_draw.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

Matrix scaled(float sx, float sy) {
    Matrix m = Matrix::identity();
    m[0] = sx;
    m[5] = sy;
    m[12] = 3.4f;  // any translation
    m[13] = 7.7f;
    return m;
}

TEST(ReducedTextRasterScaleTest, AUniformScaleALittleBelowTheFramesTakesTheFramesBitmap) {
    Matrix skewed = scaled(0.95f, 0.95f);
    skewed[1] = 0.1f;
    const struct {
        const char* name;
        Matrix m;
        float frameScale;
        float expected;
    } cases[] = {
        {"entrance step at 100 %", scaled(0.985f, 0.985f), 1.0f, 1.0f},
        {"entrance step at 150 %", scaled(1.5f * 0.985f, 1.5f * 0.985f), 1.5f, 1.5f},
        {"at the floor", scaled(0.9f, 0.9f), 1.0f, 1.0f},
        {"below the floor", scaled(0.89f, 0.89f), 1.0f, 0.0f},
        {"the frame's own scale", scaled(1.5f, 1.5f), 1.5f, 0.0f},
        {"above the frame's scale", scaled(1.02f, 1.02f), 1.0f, 0.0f},
        {"not uniform", scaled(0.95f, 0.97f), 1.0f, 0.0f},
        {"skewed", skewed, 1.0f, 0.0f},
        {"mirrored", scaled(-0.95f, -0.95f), 1.0f, 0.0f},
        {"frame scale below 1", scaled(0.7f, 0.7f), 0.75f, 1.0f},
        {"no frame scale", scaled(0.95f, 0.95f), 0.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reducedTextRasterScale(c.m, c.frameScale), c.expected) << c.name;
}

}  // namespace
}  // namespace lumo
