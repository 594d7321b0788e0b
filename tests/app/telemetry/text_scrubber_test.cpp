#include "app/telemetry/text_scrubber.h"

#include <string>

#include <gtest/gtest.h>

namespace quorv {
namespace {

struct ScrubCase {
    const char* input;
    std::size_t limit;
    const char* expected;
};

TEST(TextScrubberTest, HidesPathsAddressQueriesAndMailAddresses) {
    const ScrubCase cases[] = {
        {"open C:\\temp\\a.txt now", 200, "open <path> now"},
        {"open D:/data/file.bin now", 200, "open <path> now"},
        // A path with blanks is hidden whole while the following word still continues it.
        {"load C:\\Users\\Jane Doe\\notes.txt failed", 200, "load <path> failed"},
        {"in C:\\Program Files\\App Dir\\app.exe now", 200, "in <path> now"},
        {"\"C:\\Users\\Jane Doe\" is missing", 200, "\"<path>\" is missing"},
        {"'C:\\a b' x", 200, "'<path>' x"},
        {"share \\\\server\\share\\f.txt ok", 200, "share <path> ok"},
        {"x\\\\srv\\a", 200, "x<path>"},
        {"(C:\\x\\y) z", 200, "(<path>) z"},
        {"get https://example.com/a/b?token=abc#frag done", 200, "get https://example.com/a/b?<query> done"},
        {"get http://example.com/p#frag", 200, "get http://example.com/p?<query>"},
        {"plain http://example.com/p stays", 200, "plain http://example.com/p stays"},
        {"xhttps://h/p?q=1", 200, "xhttps://h/p?<query>"},
        {"mail jane.doe@example.com now", 200, "mail <email> now"},
        {"(a.b@c) x", 200, "<email>) x"},  // the opening bracket is no token end
        {"user@host stays", 200, "user@host stays"},
        {"a\tb\nc\rd\x01", 200, "a b c d\x01"},
        {"no colon C: here", 200, "no colon C: here"},
        {"", 10, ""},
    };
    for (const ScrubCase& c : cases) {
        EXPECT_EQ(ScrubText(c.input, c.limit), c.expected) << c.input;
    }
}

TEST(TextScrubberTest, CutsToTheLimitBeforeScrubbing) {
    const std::string text = std::string(78, 'a') + " C:\\secret\\" + std::string(10, 'b');
    ASSERT_EQ(text.size(), 99u);
    // Only the first 80 bytes are looked at: "a...a C" holds no path opening any more.
    EXPECT_EQ(ScrubText(text, 80), std::string(78, 'a') + " C");
    EXPECT_EQ(ScrubText(std::string(100, 'x'), 80), std::string(80, 'x'));
}

TEST(TextScrubberTest, NeverCutsInsideAUtf8Sequence) {
    const std::string text = "ab\xC3\xA9";  // "abé"
    EXPECT_EQ(ScrubText(text, 3), "ab");
    EXPECT_EQ(ScrubText(text, 4), text);
    EXPECT_EQ(ScrubText("\xE2\x82\xAC", 2), "");
}

}  // namespace
}  // namespace quorv
