#include "app/telemetry/log_capture.h"

#include <string>

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(LogCaptureTest, ExtractsTheLeadingTag) {
    const std::string tag79 = "[" + std::string(78, 'x') + "]";       // ']' at index 79
    const std::string tag80 = "[" + std::string(79, 'x') + "] rest";  // ']' at index 80
    const std::string tag81 = "[" + std::string(80, 'x') + "] rest";  // ']' at index 81
    const struct {
        std::string line;
        std::string tag;
    } cases[] = {
        {"[Config] could not read", "[Config]"},
        {"[Config]", "[Config]"},
        {"Config] x", ""},
        {"", ""},
        {"[no end", ""},
        {tag79 + " x", tag79},
        {tag80, "[" + std::string(79, 'x')},
        {tag81, ""},
        {"[C:\\Users\\x] y", "[<path>]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractLogTag(c.line), c.tag) << c.line;
}

TEST(LogCaptureTest, TrailKeepsDistinctNeighboursAndTheNewestHundred) {
    std::deque<std::string> trail;
    for (int i = 0; i < 5; ++i)
        NoteRecentTag(trail, "[A] line");
    NoteRecentTag(trail, "no tag here");
    EXPECT_EQ(trail, (std::deque<std::string>{"[A]"}));
    NoteRecentTag(trail, "[B] x");
    NoteRecentTag(trail, "[A] y");
    EXPECT_EQ(trail, (std::deque<std::string>{"[A]", "[B]", "[A]"}));

    trail.clear();
    for (int i = 0; i < 150; ++i)
        NoteRecentTag(trail, i % 2 == 0 ? "[Even] x" : "[Odd] x");
    ASSERT_EQ(trail.size(), kRecentTagLimit);
    EXPECT_EQ(trail.front(), "[Even]");  // entry 50
    EXPECT_EQ(trail.back(), "[Odd]");    // entry 149
}

TEST(LogCaptureTest, FindsErrorWordsInAnyCase) {
    const struct {
        const char* line;
        bool error;
    } cases[] = {
        {"[X] ERROR while loading", true},
        {"[X] Save Failed", true},
        {"[X] power failure", true},
        {"[X] fail: disk", true},
        {"[X] will fail later", false},
        {"[X] Exception caught", true},
        {"[X] FATAL", true},
        {"[X] critical section", true},
        {"[X] crashed", true},
        {"[X] invalid response from host", true},
        {"[X] request returned HTTP 500", true},
        {"returned http 500", false},
        {"[X] all good", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainsErrorWord(c.line), c.error) << c.line;
}

TEST(LogCaptureTest, SummarizesLinesThatMayQuoteUserContent) {
    EXPECT_EQ(SummarizeErrorLine("[LuaRuntime] error in line 3: password = 'x'"), "Lua script error");
    EXPECT_EQ(SummarizeErrorLine("[Ocr] failed on 'secret words'"), "text recognition error");
    EXPECT_EQ(SummarizeErrorLine("[Screenshot] text recognition failed: abc"), "text recognition error");
    EXPECT_EQ(SummarizeErrorLine("[Screenshot] save failed for C:\\a\\b.png"), "[Screenshot] save failed for <path>");
    EXPECT_EQ(SummarizeErrorLine(std::string(600, 'e')).size(), 512u);
}

}  // namespace
}  // namespace quorv
