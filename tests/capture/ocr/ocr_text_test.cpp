// Joining of recognised lines, the CJK space rule and the in-memory bitmap of the system recognizer.

#include <gtest/gtest.h>

#include "capture/ocr/ocr_bitmap.h"
#include "capture/ocr/ocr_text.h"

namespace quorv {
namespace {

TEST(JoinCjkText, DropsOnlySpacesBetweenTwoCjkUnits) {
    struct Case {
        std::wstring input;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"中 文 字", L"中文字"},  // neighbours are judged in the input: both spaces go
        {L"中 a", L"中 a"},        // ideograph, space, Latin letter
        {L"a 中", L"a 中"},        // Latin letter, space, ideograph
        {L"中  文", L"中  文"},    // a double space stays
        {L" 中 ", L" 中 "},        // leading and trailing spaces stay
        {L"한 글", L"한글"},       // two Hangul syllables
        {L"カ タ", L"カタ"},       // Katakana
        {L"Ａ Ｂ", L"ＡＢ"},       // fullwidth forms
        {L"中 1", L"中 1"},        // digit
        {L"中 。", L"中 。"},      // punctuation outside the ranges
        {L"", L""},
        {L" ", L" "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinCjkText(c.input), c.expected);
}

TEST(JoinCjkText, SurrogatesAndRangeBoundsAreJudgedPerUnit) {
    EXPECT_TRUE(IsCjkCodeUnit(static_cast<wchar_t>(0x3040)));
    EXPECT_TRUE(IsCjkCodeUnit(static_cast<wchar_t>(0x9FFF)));
    EXPECT_TRUE(IsCjkCodeUnit(static_cast<wchar_t>(0xD7AF)));
    EXPECT_TRUE(IsCjkCodeUnit(static_cast<wchar_t>(0xFFEF)));
    EXPECT_FALSE(IsCjkCodeUnit(static_cast<wchar_t>(0x303F)));
    EXPECT_FALSE(IsCjkCodeUnit(static_cast<wchar_t>(0xD7B0)));
    EXPECT_FALSE(IsCjkCodeUnit(static_cast<wchar_t>(0xD840)));  // a lone high surrogate
    EXPECT_FALSE(IsCjkCodeUnit(static_cast<wchar_t>(0xDC00)));  // a lone low surrogate
    std::wstring loneSurrogate = L"中 ";
    loneSurrogate.push_back(static_cast<wchar_t>(0xD840));
    EXPECT_EQ(JoinCjkText(loneSurrogate), loneSurrogate);
}

TEST(JoinRecognizedLines, EveryLineEndsWithTheBreak) {
    EXPECT_EQ(JoinRecognizedLines({L"abc", L"def"}), L"abc\r\ndef\r\n");
    EXPECT_EQ(JoinRecognizedLines({}), L"");
    EXPECT_EQ(JoinRecognizedLines({L"中 文"}), L"中文\r\n");
}

TEST(HasVisibleText, BlanksAndLineBreaksAloneAreNoText) {
    EXPECT_FALSE(HasVisibleText(L""));
    EXPECT_FALSE(HasVisibleText(L" \t\r\n\f\v\r\n"));
    EXPECT_TRUE(HasVisibleText(L"\r\nx\r\n"));
    EXPECT_TRUE(HasVisibleText(L"\u3000"));  // an ideographic space is a character of its own
}

// Opaque words: blue 10 + x, green 20 + y, red 30.
PixelImage Solid(std::int32_t width, std::int32_t height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | 30u << 16 | static_cast<std::uint32_t>(20 + y) << 8 |
                                   static_cast<std::uint32_t>(10 + x));
    }
    return image;
}

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(OcrBitmap, RowsArePaddedToFourBytes) {
    EXPECT_EQ(OcrBitmapRowBytes(1), 4u);   // 3 pixel bytes and a filler
    EXPECT_EQ(OcrBitmapRowBytes(4), 12u);  // no filler
    EXPECT_EQ(OcrBitmapRowBytes(5), 16u);

    const PixelImage image = Solid(1, 2);
    const std::vector<std::uint8_t> bmp = BuildOcrBitmap(image);
    ASSERT_EQ(bmp.size(), 54u + 8u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Read32(bmp, 2), bmp.size());
    EXPECT_EQ(Read32(bmp, 10), 54u);
    EXPECT_EQ(Read32(bmp, 14), 40u);
    EXPECT_EQ(Read32(bmp, 18), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(Read32(bmp, 22)), -2);  // top-down
    EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
    EXPECT_EQ(Read32(bmp, 30), 0u);
    EXPECT_EQ(Read32(bmp, 34), 8u);
    const std::vector<std::uint8_t> rows(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{10, 20, 30, 0, 10, 21, 30, 0}));
}

TEST(OcrBitmap, FourPixelRowsHaveNoFiller) {
    const std::vector<std::uint8_t> bmp = BuildOcrBitmap(Solid(4, 1));
    ASSERT_EQ(bmp.size(), 54u + 12u);
    EXPECT_EQ(bmp[54 + 9], 13);  // fourth pixel's blue
    EXPECT_EQ(bmp[54 + 11], 30);
}

TEST(OcrBitmap, ColoursAreWrittenWithStraightAlphaAndTheAlphaDropped) {
    PixelImage image = Solid(2, 1);
    image.pixels[1] = 0x80402010u;  // half transparent, premultiplied
    const std::vector<std::uint8_t> bmp = BuildOcrBitmap(image);
    ASSERT_EQ(bmp.size(), 54u + 8u);
    const std::vector<std::uint8_t> rows(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{10, 20, 30, 0x20, 0x40, 0x80, 0, 0}));
}

TEST(OcrBitmap, InvalidImagesGiveNothing) {
    PixelImage image = Solid(4, 2);
    image.pixels.resize(5);
    EXPECT_TRUE(BuildOcrBitmap(image).empty());
    EXPECT_TRUE(BuildOcrBitmap(PixelImage{}).empty());
    PixelImage narrow = Solid(4, 1);
    narrow.width = 0;
    EXPECT_TRUE(BuildOcrBitmap(narrow).empty());
}

}  // namespace
}  // namespace quorv
