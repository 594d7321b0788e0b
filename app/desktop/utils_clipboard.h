#pragma once
// Portable parts of the clipboard helpers: which formats a snapshot keeps and how a copied
// selection is trimmed. The clipboard calls are in utils_clipboard_win.h.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorv::Utils {

// Contents of the clipboard taken by SaveClipboard and put back by RestoreClipboard. Global-memory
// formats hold their bytes as they are; the enhanced metafile holds its bits, the metafile picture
// holds a MetafilePictureHeader followed by the metafile's bits, and a bitmap that had no device-
// independent copy on the clipboard is kept as CF_DIB bytes.
struct ClipboardSnapshot {
    std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
    bool taken = false;
};

// Header of a saved metafile picture (the fields of METAFILEPICT besides the handle).
struct MetafilePictureHeader {
    std::int32_t mapMode = 0;
    std::int32_t xExtent = 0;
    std::int32_t yExtent = 0;
};

// Whether a format's data is a movable global memory block that can be copied byte for byte.
bool IsRestorableClipboardFormat(std::uint32_t format);

// Which formats a snapshot takes. Everything: every format that can be copied. Standard: only the
// system's own formats that can be put back as they were; registered formats (rich text, HTML, OLE
// objects, formats a program renders only when asked) are left alone, so that reading the clipboard
// asks no program to render them and no format goes back without the object behind it. Selection: what a
// selection copy puts back, the text, a file list and a picture; no metafile, which office programs draw
// only when asked (slowly, and again at every copy).
enum class ClipboardSnapshotScope { Everything, Standard, Selection };
bool KeptInClipboardSnapshot(std::uint32_t format, ClipboardSnapshotScope scope);

// How SaveClipboard keeps a format.
enum class ClipboardStorage { None, GlobalMemory, Bitmap, EnhancedMetafile, MetafilePicture };
ClipboardStorage ClassifyClipboardFormat(std::uint32_t format);

// Upper bound on the bytes one snapshot keeps in all; a format that would pass it is left out.
inline constexpr std::size_t kMaxClipboardSnapshotBytes = 256u * 1024 * 1024;

// Tracks the snapshot's byte budget.
class ClipboardBudget {
public:
    explicit ClipboardBudget(std::size_t limit = kMaxClipboardSnapshotBytes) : remaining_(limit) {}
    // Takes size bytes from the budget when they fit; false (and nothing taken) otherwise.
    bool Take(std::size_t size);

private:
    std::size_t remaining_;
};

// Registered formats that a restored snapshot carries along, so that clipboard history and cloud
// clipboard do not take the restore for a new copy.
inline constexpr const wchar_t* kClipboardHistoryExclusionFormats[] = {
    L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"};

// Window classes of consoles and terminals, where Ctrl+C interrupts the running program instead of
// copying.
bool IsConsoleWindowClass(std::wstring_view className);

// Waits until the clipboard's sequence number differs from `before`, reading it every `step` and for at
// most `limit`; true when it changed.
bool WaitForClipboardChange(const std::function<std::uint32_t()>& sequence, std::uint32_t before,
                            const std::function<void(std::chrono::milliseconds)>& pause,
                            std::chrono::milliseconds limit, std::chrono::milliseconds step);
// How long a selection copy waits for the program to answer its Ctrl+C; the clipboard's update wakes it
// (the step is the re-read where no clipboard listener can be made).
inline constexpr std::chrono::milliseconds kSelectionCopyLimit{500};
inline constexpr std::chrono::milliseconds kSelectionCopyStep{10};

// Result of CopySelectedText when nothing was selected or the clipboard could not be read.
inline constexpr std::string_view kNoSelectedText = "";

// Trims blanks and line breaks from both ends of copied UTF-8 text; kNoSelectedText when nothing else
// is left.
std::string TrimSelectedText(std::string_view text);

// Names of the error-report events of SetClipboardText.
inline constexpr std::string_view kClipboardReportCategory = "clipboard";
inline constexpr std::string_view kClipboardOpenFailed = "set_text_open_failed";
inline constexpr std::string_view kClipboardAllocFailed = "set_text_alloc_failed";
inline constexpr std::string_view kClipboardLockFailed = "set_text_lock_failed";
inline constexpr std::string_view kClipboardSetFailed = "set_text_set_failed";

// Receives the error-report events of the clipboard helpers (category, event name, detail); the caller
// hands it over with the call. Empty: the events are only logged.
using ClipboardFailureReporter =
    std::function<void(std::string_view category, std::string_view name, std::string_view detail)>;
// Logs one failed step with the system's error code as the detail and hands it to the reporter.
void ReportClipboardFailure(const ClipboardFailureReporter& reporter, std::string_view step, std::uint32_t errorCode);

}  // namespace quorv::Utils
