#include "app/util/debug_log.h"

#include <atomic>
#include <thread>

#include "app/util/text_conversion.h"

namespace quorv {
namespace {

// The program installs one sink (the error reports while they are on): a line is written from any thread
// without a way to hand it the log, so the sink is the one process-wide slot of the log.
std::atomic<LogSink*> g_sink{nullptr};
// Lines being handed to a sink right now: an uninstalled sink is left only once none is.
std::atomic<int> g_writing{0};

class WritingLine {
public:
    WritingLine() { g_writing.fetch_add(1); }
    ~WritingLine() { g_writing.fetch_sub(1); }
    WritingLine(const WritingLine&) = delete;
    WritingLine& operator=(const WritingLine&) = delete;
};

}  // namespace

namespace detail {

void WriteFormatted(std::string_view format, fmt::format_args args) {
    WriteLog(fmt::vformat(format, args));
}

void WriteLogFailure() noexcept {
    EmitDebugText(L"[Quorv] a log line could not be formatted and was dropped\n");
}

}  // namespace detail

void InstallLogSink(LogSink& sink) {
    g_sink.store(&sink);
}

void UninstallLogSink(LogSink& sink) {
    LogSink* installed = &sink;
    g_sink.compare_exchange_strong(installed, nullptr);
    // A line taken up before may still be in the sink (this one or one it replaced).
    while (g_writing.load() != 0)
        std::this_thread::yield();
}

std::vector<std::wstring> DebugOutputPieces(std::string_view text) {
    std::string line;
    const bool cut = text.size() > kLogCutLength && text.find(kLogCutMarker) != std::string_view::npos;
    if (cut)
        text = text.substr(0, kLogCutLength);
    line.reserve(kLogLineTag.size() + text.size() + kLogContinuationMark.size() + kLogLineEnding.size());
    line.append(kLogLineTag).append(text);
    if (cut)
        line.append(kLogContinuationMark);
    line.append(kLogLineEnding);
    std::wstring wide = Utf8ToWide(line);
    if (wide.size() <= kLogPieceLength)
        return {std::move(wide)};
    std::vector<std::wstring> pieces;
    for (std::size_t offset = 0; offset < wide.size(); offset += kLogPieceLength)
        pieces.push_back(wide.substr(offset, kLogPieceLength));
    return pieces;
}

void WriteDebugOutput(std::string_view text) noexcept {
    try {
        for (const std::wstring& piece : DebugOutputPieces(text))
            detail::EmitDebugText(piece.c_str());
    } catch (...) {
        detail::WriteLogFailure();
    }
}

void WriteLog(std::string text) {
    {
        const WritingLine writing;
        if (LogSink* sink = g_sink.load()) {
            try {
                sink->Write(text);
                return;
            } catch (...) {
                // A failing sink must not cost the line.
            }
        }
    }
    WriteDebugOutput(text);
}

void Log(std::string_view text) noexcept {
    try {
        WriteLog(std::string(text));
    } catch (...) {
        detail::WriteLogFailure();
    }
}

}  // namespace quorv
