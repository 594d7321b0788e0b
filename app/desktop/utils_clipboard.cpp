#include "app/desktop/utils_clipboard.h"

#include "app/util/debug_log.h"

namespace quorv::Utils {

namespace {

constexpr std::uint32_t kCfBitmap = 2;
constexpr std::uint32_t kCfMetafilePict = 3;
constexpr std::uint32_t kCfEnhMetafile = 14;
constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;
constexpr std::string_view kTrimmedChars = " \t\r\n\v\f";

}  // namespace

bool IsRestorableClipboardFormat(std::uint32_t format) {
    switch (format) {
        case 1:   // CF_TEXT
        case 4:   // CF_SYLK
        case 5:   // CF_DIF
        case 6:   // CF_TIFF
        case 7:   // CF_OEMTEXT
        case 8:   // CF_DIB
        case 10:  // CF_PENDATA
        case 11:  // CF_RIFF
        case 12:  // CF_WAVE
        case 13:  // CF_UNICODETEXT
        case 15:  // CF_HDROP
        case 16:  // CF_LOCALE
        case 17:  // CF_DIBV5
            return true;
        default:
            return format >= kFirstRegisteredFormat;
    }
}

ClipboardStorage ClassifyClipboardFormat(std::uint32_t format) {
    if (IsRestorableClipboardFormat(format)) {
        return ClipboardStorage::GlobalMemory;
    }
    switch (format) {
        case kCfBitmap:
            return ClipboardStorage::Bitmap;
        case kCfEnhMetafile:
            return ClipboardStorage::EnhancedMetafile;
        case kCfMetafilePict:
            return ClipboardStorage::MetafilePicture;
        default:
            return ClipboardStorage::None;
    }
}

bool KeptInClipboardSnapshot(std::uint32_t format, ClipboardSnapshotScope scope) {
    if (ClassifyClipboardFormat(format) == ClipboardStorage::None)
        return false;
    switch (scope) {
        case ClipboardSnapshotScope::Everything:
            return true;
        case ClipboardSnapshotScope::Standard:
            return format < kFirstRegisteredFormat;
        case ClipboardSnapshotScope::Selection:
            switch (format) {
                case 13:  // CF_UNICODETEXT (the ANSI and OEM texts follow from it)
                case 16:  // CF_LOCALE
                case 15:  // CF_HDROP
                case 8:   // CF_DIB
                case 17:  // CF_DIBV5
                case kCfBitmap:
                    return true;
                default:
                    return false;
            }
    }
    return false;
}

bool IsConsoleWindowClass(std::wstring_view className) {
    static constexpr std::wstring_view kConsoles[] = {L"ConsoleWindowClass", L"CASCADIA_HOSTING_WINDOW_CLASS",
                                                      L"mintty", L"PuTTY", L"VirtualConsoleClass"};
    for (std::wstring_view console : kConsoles) {
        if (className == console)
            return true;
    }
    return false;
}

bool WaitForClipboardChange(const std::function<std::uint32_t()>& sequence, std::uint32_t before,
                            const std::function<void(std::chrono::milliseconds)>& pause,
                            std::chrono::milliseconds limit, std::chrono::milliseconds step) {
    std::chrono::milliseconds waited{0};
    for (;;) {
        if (sequence() != before)
            return true;
        if (waited >= limit)
            return false;
        pause(step);
        waited += step;
    }
}

bool ClipboardBudget::Take(std::size_t size) {
    if (size > remaining_) {
        return false;
    }
    remaining_ -= size;
    return true;
}

std::string TrimSelectedText(std::string_view text) {
    std::size_t first = text.find_first_not_of(kTrimmedChars);
    if (first == std::string_view::npos) {
        return std::string(kNoSelectedText);
    }
    std::size_t last = text.find_last_not_of(kTrimmedChars);
    return std::string(text.substr(first, last - first + 1));
}

void ReportClipboardFailure(const ClipboardFailureReporter& reporter, std::string_view step, std::uint32_t errorCode) {
    try {
        std::string detail = std::to_string(errorCode);
        LogFormat("[Clipboard] {} ({})", std::string(step), detail);
        if (reporter) {
            reporter(kClipboardReportCategory, step, detail);
        }
    } catch (...) {
        Log("[Clipboard] failure report failed");
    }
}

}  // namespace quorv::Utils
