#include "lumo/core/path.h"

#include "lumo/core/color.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(FitCornerRadii, Cases) {
    struct Case {
        float w, h, rx, ry, outX, outY;
    };
    const Case cases[] = {
        {100, 20, 30, 30, 10, 10},  // min(1, 50/30, 10/30)
        {100, 20, 4, 2, 4, 2},      // already fits
        {100, 20, -3, 5, 0, 0},     // negative counts as 0, so the corner is square
        {100, 20, 5, 0, 0, 0},     {0, 20, 5, 5, 0, 0}, {100, 50, 100, 10, 50, 5},  // the ratio stays
    };
    for (const auto& c : cases) {
        float rx = c.rx, ry = c.ry;
        fitCornerRadii(c.w, c.h, rx, ry);
        EXPECT_FLOAT_EQ(rx, c.outX) << c.w << "x" << c.h << " " << c.rx << "," << c.ry;
        EXPECT_FLOAT_EQ(ry, c.outY);
    }
}

TEST(Path, RoundRectFitsItsRadii) {
    Path p;
    p.addRoundRect({0, 0, 100, 20}, 30, 30);
    ASSERT_EQ(p.commands().size(), 10u);  // move, 4 x (line, cubic), close
    EXPECT_EQ(p.points().front(), (Point{10, 0}));
    EXPECT_EQ(p.points()[1], (Point{90, 0}));
    EXPECT_EQ(p.points().back(), (Point{10, 0}));
    EXPECT_EQ(p.commands().back(), kPathClose);
}

TEST(Path, RoundRectWithOneZeroRadiusIsAPlainRectangle) {
    Path p;
    p.addRoundRect({0, 0, 100, 20}, 5, 0);
    EXPECT_EQ(p.commands(), (std::vector<uint8_t>{kPathMove, kPathLine, kPathLine, kPathLine, kPathClose}));
    EXPECT_EQ(p.points().size(), 4u);

    Path empty;
    empty.addRoundRect({10, 10, 10, 30}, 5, 5);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Path, OvalIsFourQuarterCubics) {
    Path p;
    p.addOval({0, 0, 100, 50});
    EXPECT_EQ(p.commands(),
              (std::vector<uint8_t>{kPathMove, kPathCubic, kPathCubic, kPathCubic, kPathCubic, kPathClose}));
    ASSERT_EQ(p.points().size(), 13u);
    EXPECT_EQ(p.points()[0], (Point{100, 25}));
    EXPECT_NEAR(p.points()[3].x, 50.0f, 1e-4);  // end of the first quarter: bottom of the ellipse
    EXPECT_NEAR(p.points()[3].y, 50.0f, 1e-4);
    EXPECT_EQ(p.currentPoint(), (Point{0, 0}));  // arcs leave the current point alone
}

TEST(Path, QuadIsStoredAsCubic) {
    Path p;
    p.quadTo(10, 0, 20, 0);
    ASSERT_EQ(p.points().size(), 3u);
    EXPECT_NEAR(p.points()[0].x, 6.666667f, 1e-5);
    EXPECT_NEAR(p.points()[1].x, 13.333333f, 1e-5);
    EXPECT_EQ(p.currentPoint(), (Point{20, 0}));
}

TEST(Path, ArcSweeps) {
    struct Case {
        float sweep;
        size_t commands;
    };
    const Case cases[] = {{0.0005f, 0}, {45, 2}, {90, 2}, {-90, 2}, {180, 3}, {270, 4}, {360, 5}};
    for (const auto& c : cases) {
        Path p;
        p.appendArc(0, 0, 10, 10, 0, c.sweep);
        EXPECT_EQ(p.commands().size(), c.commands) << c.sweep;
    }
    Path quarter;
    quarter.appendArc(0, 0, 10, 10, 0, 90);
    EXPECT_NEAR(quarter.points().back().x, 0.0f, 1e-5);
    EXPECT_NEAR(quarter.points().back().y, 10.0f, 1e-5);
}

TEST(Geometry, MatrixProductAppliesTheRightOperandFirst) {
    const Matrix m = Matrix::translation(10, 0) * Matrix::scaling(2, 3);
    EXPECT_EQ(transformPoint(m, 1, 1), (Point{12, 3}));
    const Matrix inv = invertMatrix(m);
    const Point back = transformPoint(inv, 12, 3);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_FLOAT_EQ(back.y, 1.0f);
    EXPECT_EQ(transformRect(m, {0, 0, 1, 1}), (Rect{10, 0, 12, 3}));
}

TEST(Geometry, ColorFromRgbTruncatesAlpha) {
    const Color c = Color::fromRgb(0x8b5cf6, 0.12f);
    EXPECT_FLOAT_EQ(c.r, 0x8b / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0xf6 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 30 / 255.0f);
}

}  // namespace
}  // namespace lumo
