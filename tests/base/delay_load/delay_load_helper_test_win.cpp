// The first call of a delay-loaded function goes through the delay-load helper; its floating-point
// arguments (xmm0-xmm3) must reach the function intact. Direct2D's matrix helpers take floats in
// registers, and this test program links Direct2D delay-loaded (delayed::d2d1) like the toolkit.

#include <windows.h>

#include <d2d1.h>

#include <gtest/gtest.h>

namespace {

TEST(DelayLoadHelper, FloatArgumentsOfTheFirstCallArrive) {
    ASSERT_EQ(GetModuleHandleW(L"d2d1.dll"), nullptr) << "Direct2D was loaded before its first call";
    // 90 degrees about (10, 20): (x, y) -> (30 - y, x + 10), i.e. the rows (0, 1), (-1, 0), (30, 10).
    D2D1_MATRIX_3X2_F matrix{};
    D2D1MakeRotateMatrix(90.0f, D2D1::Point2F(10.0f, 20.0f), &matrix);
    EXPECT_NE(GetModuleHandleW(L"d2d1.dll"), nullptr);
    EXPECT_NEAR(matrix._11, 0.0f, 1e-5f);
    EXPECT_NEAR(matrix._12, 1.0f, 1e-5f);
    EXPECT_NEAR(matrix._21, -1.0f, 1e-5f);
    EXPECT_NEAR(matrix._22, 0.0f, 1e-5f);
    EXPECT_NEAR(matrix._31, 30.0f, 1e-4f);
    EXPECT_NEAR(matrix._32, 10.0f, 1e-4f);
}

}  // namespace
