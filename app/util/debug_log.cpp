#include "app/util/debug_log.h"

#include "app/util/debug_log_test_api.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::atomic<LogHookFn> LogHook{nullptr};

namespace detail {
namespace {

std::atomic<DebugOutputFn> g_output{nullptr};

void Emit(const wchar_t* text) noexcept {
    if (const DebugOutputFn fn = g_output.load(std::memory_order_acquire)) {
        fn(text);
    } else {
        EmitDebugText(text);
    }
}

}  // namespace

DebugOutputFn SetDebugOutputForTesting(DebugOutputFn fn) { return g_output.exchange(fn); }

void WriteFormatted(std::string_view format, fmt::format_args args) {
    WriteLog(fmt::vformat(format, args));
}

void WriteLogFailure() noexcept { Emit(L"[Quorv] a log line could not be formatted and was dropped\n"); }

}  // namespace detail

void WriteLog(std::string text) {
    try {
        if (const LogHookFn hook = LogHook.load(std::memory_order_acquire)) {
            try {
                hook(text);
            } catch (...) {
                // A failing hook must not cost the line.
            }
        }
        if (text.size() > kLogCutLength && text.find(kLogCutMarker) != std::string::npos) {
            text.resize(kLogCutLength);
            text.append(kLogContinuationMark);
        }
        std::string line;
        line.reserve(kLogLineTag.size() + text.size() + kLogLineEnding.size());
        line.append(kLogLineTag).append(text).append(kLogLineEnding);
        const std::wstring wide = Utf8ToWide(line);
        if (wide.size() <= kLogPieceLength) {
            detail::Emit(wide.c_str());
            return;
        }
        for (std::size_t offset = 0; offset < wide.size(); offset += kLogPieceLength) {
            const std::wstring piece = wide.substr(offset, kLogPieceLength);
            detail::Emit(piece.c_str());
        }
    } catch (...) {
        detail::WriteLogFailure();
    }
}

void Log(std::string_view text) noexcept {
    try {
        WriteLog(std::string(text));
    } catch (...) {
        detail::WriteLogFailure();
    }
}

}  // namespace quorv
