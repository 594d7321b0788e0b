#include "app/util/debug_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/util/startup_log_capture.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

using testing_support::StartupLogCapture;

std::string Line(std::string_view text) {
    return std::string(kLogLineTag) + std::string(text) + std::string(kLogLineEnding);
}

std::string Joined(const std::vector<std::wstring>& pieces) {
    std::wstring all;
    for (const auto& p : pieces)
        all += p;
    return WideToUtf8(all);
}

TEST(DebugLogTest, CutsOnlyLongMessagesWithTheMarker) {
    const std::string marked = std::string(kLogCutMarker) + std::string(300 - kLogCutMarker.size(), 'x');
    EXPECT_EQ(Joined(DebugOutputPieces(marked)), Line(marked.substr(0, 256) + std::string(kLogContinuationMark)));

    const std::string unmarked(300, 'y');
    EXPECT_EQ(Joined(DebugOutputPieces(unmarked)), Line(unmarked));

    const std::string exact = std::string(kLogCutMarker) + std::string(256 - kLogCutMarker.size(), 'z');
    EXPECT_EQ(Joined(DebugOutputPieces(exact)), Line(exact));
}

TEST(DebugLogTest, ASinkSeesTheWholeLineBeforeItIsCut) {
    const std::string marked = std::string(kLogCutMarker) + std::string(300 - kLogCutMarker.size(), 'x');
    StartupLogCapture log;
    Log(marked);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{marked});  // all 300 bytes
}

TEST(DebugLogTest, SplitsIntoPiecesOf4090CodeUnits) {
    const std::size_t overhead = kLogLineTag.size() + kLogLineEnding.size();
    struct Case {
        std::size_t lineLength;
        std::vector<std::size_t> pieces;
    } cases[] = {{4090, {4090}}, {4091, {4090, 1}}, {8180, {4090, 4090}}, {8181, {4090, 4090, 1}}};
    for (const auto& c : cases) {
        std::vector<std::size_t> sizes;
        for (const auto& p : DebugOutputPieces(std::string(c.lineLength - overhead, 'a')))
            sizes.push_back(p.size());
        EXPECT_EQ(sizes, c.pieces) << c.lineLength;
    }
}

class ThrowingSink final : public LogSink {
public:
    void Write(std::string_view) override {
        ++calls;
        throw std::runtime_error("sink");
    }
    int calls = 0;
};

TEST(DebugLogTest, AThrowingSinkKeepsReceivingLines) {
    ThrowingSink sink;
    InstallLogSink(sink);
    Log("first");
    Log("second");
    UninstallLogSink(sink);
    EXPECT_EQ(sink.calls, 2);
}

#ifndef _WIN32
// The native build's debug output is standard error.
TEST(DebugLogTest, ALineASinkThrowsOnGoesToTheDebugOutput) {
    ThrowingSink sink;
    InstallLogSink(sink);
    ::testing::internal::CaptureStderr();
    Log("still written");
    const std::string written = ::testing::internal::GetCapturedStderr();
    UninstallLogSink(sink);
    EXPECT_NE(written.find(Line("still written")), std::string::npos) << written;
}

TEST(DebugLogTest, ABadFormatStringWritesTheDiagnosticLineToTheDebugOutput) {
    StartupLogCapture log;
    ::testing::internal::CaptureStderr();
    LogFormat("{} and {}", std::string("only one"));
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("a log line could not be formatted and was dropped"), std::string::npos) << written;
    EXPECT_EQ(written.find("only one"), std::string::npos);
    EXPECT_TRUE(log.Lines().empty()) << "the diagnostic line does not pass the sink";
}
#endif

TEST(DebugLogTest, TheLastSinkInstalledHasTheLinesUntilItIsUninstalled) {
    StartupLogCapture first;
    Log("to the first");
    {
        StartupLogCapture second;
        Log("to the second");
        // Uninstalling a sink that no longer holds the log changes nothing.
        UninstallLogSink(first);
        Log("still to the second");
        EXPECT_EQ(second.Lines(), (std::vector<std::string>{"to the second", "still to the second"}));
    }
    Log("to the debug output");
    EXPECT_EQ(first.Lines(), std::vector<std::string>{"to the first"});
}

TEST(DebugLogTest, FormatsAndSurvivesBadFormatStrings) {
    StartupLogCapture log;
    LogFormat("{} of {} at {}", std::string("a"), 3u, 18446744073709551615ull);
    LogFormat("{} and {}", std::string("only one"));  // the diagnostic line goes to the debug output
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"a of 3 at 18446744073709551615"});
}

}  // namespace
}  // namespace quorv
