#include <windows.h>

#include <dwrite.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/text_ink_win.h"
#include "lumo/platform/text_layout.h"

namespace lumo {
namespace {

struct InkCase {
    const char* name;
    std::string text;
    const char* family;
    float size;
    int weight;
    bool italic;
    float maxWidth;  // 0: one line
    int direction;
    bool fromDesign;  // the design bounds are expected to answer (not the engine)
    std::vector<TextFontRange> ranges;
};

// The overhang from the design bounds holds the engine's on every side, and by no more than the slack and a
// pixel of the engine's rounding: a bitmap sized from it keeps all of the ink and stays about as small.
TEST(TextInkTest, DesignOverhangHoldsTheEnginesInk) {
    TextFontRange underlined;
    underlined.start = 2;
    underlined.length = 4;
    underlined.underline = true;
    underlined.font = Font("default", 22);
    const InkCase cases[] = {
        {"label", "Total Keys", "default", 14, 400, false, 0, 0, true, {}},
        {"key cap font, descenders and a tall capital", "Wjfgqy", "Segoe UI Variable Display", 30, 600, false, 0, 0,
         true, {}},
        {"a typed word", "abcdefghijklmnopqrstuvwxyzabcd", "Segoe UI Variable Display", 30, 600, false, 0, 0, true, {}},
        {"punctuation and ligatures", "ffi fl \"quoted\" (x) [y] {z} @#%&", "default", 16, 400, false, 0, 0, true, {}},
        {"wrapped into a narrow box", "a long line that wraps into several lines", "default", 18, 400, false, 60, 0,
         true, {}},
        {"a larger underlined range", "Shift+Enter", "default", 14, 400, false, 0, 0, true, {underlined}},
        {"italic", "Italic text", "default", 20, 400, true, 0, 0, false, {}},
        {"bold", "Bold text", "default", 20, 700, false, 0, 0, false, {}},
        {"ideographs from a fallback face", "漢字かな", "default", 20, 400, false, 0, 0, false, {}},
        {"right to left", "שלום עולם", "default", 20, 400, false, 0, 1, false, {}},
        {"blanks", "   ", "default", 20, 400, false, 0, 0, true, {}},
    };
    int fromDesign = 0;
    for (const InkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(c.family, c.size);
        font.weight = c.weight;
        font.italic = c.italic;
        TextLayoutParams params;
        params.maxWidth = c.maxWidth;
        params.direction = c.direction;
        TextLayout keep;
        ASSERT_TRUE(buildNativeTextLayout(c.text, font, params, keep, c.ranges));
        ASSERT_TRUE(keep.native);
        auto* layout = static_cast<IDWriteTextLayout*>(keep.native->layout);
        ASSERT_NE(layout, nullptr);
        DWRITE_OVERHANG_METRICS engine{};
        ASSERT_TRUE(SUCCEEDED(layout->GetOverhangMetrics(&engine)));
        DWRITE_OVERHANG_METRICS design{};
        if (!designInkOverhang(layout, design)) {
            EXPECT_FALSE(c.fromDesign) << "the design bounds gave no answer";
            continue;
        }
        ++fromDesign;
        if (c.text.find_first_not_of(' ') == std::string::npos) {
            EXPECT_EQ(design.left, 0.0f);
            EXPECT_EQ(design.right, 0.0f);
            continue;
        }
        const float sides[4][2] = {{design.left, engine.left},
                                   {design.top, engine.top},
                                   {design.right, engine.right},
                                   {design.bottom, engine.bottom}};
        const char* names[4] = {"left", "top", "right", "bottom"};
        for (int s = 0; s < 4; ++s) {
            EXPECT_GE(sides[s][0], sides[s][1] - 0.01f) << names[s];
            EXPECT_LE(sides[s][0], sides[s][1] + kInkOverhangSlack + 1.0f) << names[s];
        }
    }
    EXPECT_GE(fromDesign, 7) << "the design bounds answered for too few plain texts";
}

}  // namespace
}  // namespace lumo
