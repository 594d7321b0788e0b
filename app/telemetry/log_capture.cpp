#include "app/telemetry/log_capture.h"

#include "app/config/window_rules.h"
#include "app/telemetry/text_scrubber.h"

namespace quorv {
namespace {

constexpr std::size_t kTagLimit = 80;
constexpr std::size_t kLineLimit = 512;

constexpr std::string_view kErrorWords[] = {
    "error",    "failed", "failure",          "fail:",          "exception", "fatal",
    "critical", "crash",  "invalid response", " returned http "};

// Script errors quote the user's script; recognition errors may quote recognised screen text.
constexpr std::string_view kScriptLinePrefix = "[LuaRuntime]";
constexpr std::string_view kScriptSummary = "Lua script error";
constexpr std::string_view kOcrLinePrefix = "[Ocr]";
constexpr std::string_view kScreenshotLinePrefix = "[Screenshot]";
constexpr std::string_view kRecognitionWord = "recogni";
constexpr std::string_view kRecognitionSummary = "text recognition error";

}  // namespace

std::string ExtractLogTag(std::string_view line) {
    if (line.empty() || line.front() != '[')
        return {};
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos || close > kTagLimit)
        return {};
    return ScrubText(line.substr(0, close + 1), kTagLimit);
}

bool ContainsErrorWord(std::string_view line) {
    const std::string lower = ToLowerAscii(std::string(line));
    for (std::string_view word : kErrorWords) {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

std::string SummarizeErrorLine(std::string_view line) {
    if (line.starts_with(kScriptLinePrefix))
        return std::string(kScriptSummary);
    if (line.starts_with(kOcrLinePrefix))
        return std::string(kRecognitionSummary);
    if (line.starts_with(kScreenshotLinePrefix) && line.find(kRecognitionWord) != std::string_view::npos) {
        return std::string(kRecognitionSummary);
    }
    return ScrubText(line, kLineLimit);
}

void NoteRecentTag(std::deque<std::string>& trail, std::string_view line) {
    std::string tag = ExtractLogTag(line);
    if (tag.empty() || (!trail.empty() && trail.back() == tag))
        return;
    trail.push_back(std::move(tag));
    while (trail.size() > kRecentTagLimit)
        trail.pop_front();
}

}  // namespace quorv
