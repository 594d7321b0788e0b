#include "lumo/platform/text_line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/platform/fonts.h"
#include "lumo/platform/text_layout.h"

namespace lumo {
namespace {

// The text with "|" at each place a line may start.
std::string Marked(const std::string& text) {
    const std::vector<bool> breaks = lineBreakOpportunities(text);
    std::string out;
    std::size_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        const std::size_t length = codePointByteLength(text, at);
        if (breaks.at(index))
            out += "|";
        out.append(text, at, length);
        at += length;
    }
    EXPECT_EQ(index, breaks.size()) << text;
    return out;
}

TEST(TextLineBreaksTest, OpportunitiesByScript) {
    const struct {
        const char* name;
        std::string text;
        std::string marked;
    } cases[] = {
        {"empty", "", ""},
        {"after spaces, never inside a word", "Open the  file", "Open |the  |file"},
        {"a hyphen between words", "well-known", "well-|known"},
        {"no break before a number after a hyphen", "broken-20261216-101010", "broken-20261216-101010"},
        {"no break before closing punctuation after a space", "Bonjour !", "Bonjour !"},
        {"zero-width space", "C:\\\u200BUsers", "C:\\\u200B|Users"},
        {"no-break space keeps words together", "10\u00A0km", "10\u00A0km"},
        {"Cyrillic words", "Каждые 2 часа", "Каждые |2 |часа"},
        // Korean keeps its words whole and wraps at spaces.
        {"Korean", "설정을 저장했습니다", "설정을 |저장했습니다"},
        {"Korean beside Latin", "Quorv설정", "Quorv설정"},
        // Japanese: between any two characters, but no line starts with 、。」ー or small kana and none ends
        // with 「（.
        {"Japanese", "設定を保存", "設|定|を|保|存"},
        {"no break before the ideographic comma and full stop", "保存、完了。次", "保|存、|完|了。|次"},
        {"no break inside brackets' edges", "「設定」を開く", "「設|定」|を|開|く"},
        {"no break after a full-width opening parenthesis", "画面（全体）", "画|面|（全|体）"},
        {"no break before small kana or the prolonged sound mark", "ちょっとコーヒー", "ちょっ|と|コー|ヒー"},
        {"Japanese beside Latin", "Quorvの設定", "Quorv|の|設|定"},
        {"Chinese", "打开设置。", "打|开|设|置。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Marked(c.text), c.marked) << c.name;
}

// The toolkit's line breaker wraps at those places: every code point is one font size (10) wide.
class LineBreakerTest : public ::testing::Test {
protected:
    void SetUp() override { setTextMeasurer(&measurer_); }
    void TearDown() override { setTextMeasurer(nullptr); }

    std::vector<std::string> Lines(const std::string& text, float width) {
        std::vector<std::string> out;
        for (const auto& line : breakLinesFallback(text, font_, {.maxWidth = width}).lines)
            out.push_back(line.text);
        return out;
    }

    FixedAdvanceMeasurer measurer_{1.0f};
    Font font_{"default", 10};
};

TEST_F(LineBreakerTest, WrapsAtOpportunitiesAndCutsOnlyWordsWiderThanTheLine) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(this->Lines("Open the file", 80), (Lines{"Open the ", "file"}));
    EXPECT_EQ(this->Lines("Open the file", 50), (Lines{"Open ", "the ", "file"}));
    EXPECT_EQ(this->Lines("abcdefgh ij", 50), (Lines{"abcde", "fgh ", "ij"})) << "a word wider than the line";
    EXPECT_EQ(this->Lines("설정을 저장했습니다", 80), (Lines{"설정을 ", "저장했습니다"}));
    EXPECT_EQ(this->Lines("保存、完了。", 30), (Lines{"保存、", "完了。"})) << "the comma stays with its line";
    EXPECT_EQ(this->Lines("「設定」を開く", 30), (Lines{"「設", "定」を", "開く"}));
    EXPECT_EQ(this->Lines("a\u200Bbcdef", 50), (Lines{"a\u200B", "bcdef"}));
    // A wrapped line keeps its spaces (every code point is in a line) but they hang past the width.
    const TextLayout layout = breakLinesFallback("Open the file", font_, {.maxWidth = 80});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 80);
    EXPECT_FLOAT_EQ(layout.width, 80);
}

}  // namespace
}  // namespace lumo
