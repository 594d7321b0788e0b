#pragma once
// The records of clipboard sharing: what this device offers (formats by size, files by relative
// path), what it takes from a peer's offer after checking every element, the read results of the
// data object's callbacks and the limits both sides keep.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "devices/local_file_access.h"

namespace quorv {

// The clipboard is looked at this often while a peer is connected.
inline constexpr std::chrono::milliseconds kClipboardPollInterval{500};
// A peer's offer that the system clipboard refused (another program has it open) is tried again this
// often, this many times in all.
inline constexpr std::chrono::milliseconds kPlaceRetryInterval{100};
inline constexpr int kPlaceAttempts = 10;
// A peer's offer: at most this many files and formats, an id of 1 to 256 bytes.
inline constexpr std::size_t kMaxOfferFiles = 65535;
inline constexpr std::size_t kMaxOfferFormats = 256;
inline constexpr std::size_t kMaxOfferIdBytes = 256;
// One offered path: at most 4,096 UTF-8 bytes and 259 UTF-16 units.
inline constexpr std::size_t kMaxOfferPathBytes = 4096;
inline constexpr std::size_t kMaxOfferPathUnits = 259;
inline constexpr std::size_t kMaxFormatNameBytes = 255;
// A format larger than this makes a peer's offer void.
inline constexpr std::uint64_t kMaxOfferedFormatSize = 256ull * 1024 * 1024;
// The most an offer's files may hold together: more than any paste can plausibly write.
inline constexpr std::uint64_t kMaxOfferedFilesTotal = 1ull << 40;
// Offers kept readable beyond the current one while nobody holds them.
inline constexpr std::size_t kMaxRememberedOffers = 8;
// One read request covers at most this many bytes; one read waits this long for its answer.
inline constexpr std::uint32_t kMaxReadChunk = 196608;
inline constexpr std::chrono::seconds kRemoteReadTimeout{30};
// Registered format names taken from peers (atoms the system never frees) during one service run.
inline constexpr std::size_t kMaxPeerFormatNames = 1024;

// The results of the data object's read callbacks (the platform's HRESULT values).
using ReadResult = std::int32_t;
inline constexpr ReadResult kReadOk = 0;
inline constexpr ReadResult kReadShort = 1;
inline constexpr ReadResult kReadInvalidArgument = static_cast<ReadResult>(0x80070057u);
inline constexpr ReadResult kReadFault = static_cast<ReadResult>(0x8003001Eu);
inline constexpr ReadResult kReadTimedOut = static_cast<ReadResult>(0x800705B4u);

// Reads `size` bytes at `offset` of item `index` into `buffer`; `read` (may be null) gets the count.
using RemoteReader = std::function<ReadResult(std::uint64_t index, std::uint64_t offset, std::uint8_t* buffer,
                                              std::uint32_t size, std::uint32_t* read)>;

// The names of the three registered formats that belong to the virtual-file data object; they are
// never offered or taken as formats.
inline constexpr std::string_view kFileGroupDescriptorFormat = "FileGroupDescriptorW";
inline constexpr std::string_view kFileContentsFormat = "FileContents";
inline constexpr std::string_view kPreferredDropEffectFormat = "Preferred DropEffect";

struct LocalFormatEntry {
    std::uint32_t format = 0;
    std::string name;  // registered name for ids from 0xC000, empty for standard formats
    std::uint64_t size = 0;
};

struct LocalFileEntry {
    std::filesystem::path absolutePath;
    std::string relativePath;  // UTF-8, '/' separators
    std::uint64_t size = 0;
    bool directory = false;
    bool topLevel = false;
    // What the walk found at the path; a read refuses a file that is no longer that file.
    FileIdentity identity;
};

struct LocalFileOffer {
    std::string offerId;
    std::uint32_t sequence = 0;
    std::vector<LocalFileEntry> files;
    std::vector<LocalFormatEntry> formats;
};

struct RemoteFileEntry {
    std::wstring path;  // relative, '\' separators
    std::uint64_t size = 0;
    bool directory = false;
};

struct RemoteFormatEntry {
    std::uint32_t format = 0;
    std::uint64_t size = 0;
};

struct RemoteOffer {
    std::string offerId;
    std::vector<RemoteFileEntry> files;
    std::vector<RemoteFormatEntry> formats;
};

// One read waiting for its answer, shared by the waiting thread and the service's worker. The
// answer's bytes are decoded straight into the waiting thread's buffer, under the mutex and only
// while the waiting thread has not given the read up.
struct PendingFileRead {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint8_t* destination = nullptr;  // room for `capacity` bytes
    std::uint32_t capacity = 0;
    std::uint32_t received = 0;  // bytes written to the destination
    bool done = false;
    bool success = false;
    // The waiting thread no longer waits (timed out, or an earlier range failed): its buffer is not touched.
    bool abandoned = false;
    std::string deviceId;  // an answer from another device is not taken
};

// The "clipboard_offer" message of an offer.
nlohmann::json BuildClipboardOffer(const LocalFileOffer& offer);

// The canonical text of the "clipboard_data" answer to a read: the bytes in Base64 when `success`,
// else empty data. Written directly: a range is up to 256 KiB of Base64.
std::string ClipboardDataText(std::uint64_t requestId, bool success, const std::uint8_t* bytes, std::size_t length);
// The same into `text`, replacing what it held and keeping its memory.
void WriteClipboardDataText(std::string& text, std::uint64_t requestId, bool success, const std::uint8_t* bytes,
                            std::size_t length);

// A relative path ('\' separators) that names a file under the paste target and nothing else: not
// empty, no root, every component non-empty, not "." or "..", not ending in a space or a dot, no
// control character, bidirectional-formatting character or any of <>:"|?*, and no device name (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, COM and LPT with a superscript 1, 2 or 3, CONIN$, CONOUT$) as a
// component, with any extension and in any case.
bool IsSafeRelativePath(std::wstring_view path);

// The length of wide text in UTF-16 units.
std::size_t Utf16Units(std::wstring_view text);

// Registers a peer's format name and gives its id on this device; 0 refuses the name.
using FormatRegistrar = std::function<std::uint32_t(const std::string& name)>;

// Checks a peer's "clipboard_offer" whole: nothing when any rule is broken, with the reason in
// `reason`. A member of the wrong JSON type where a default is read throws.
std::optional<RemoteOffer> CheckRemoteOffer(const nlohmann::json& message, const FormatRegistrar& registerFormat,
                                            std::string& reason);

// The dropped paths as entries in offer order (a folder before its contents), links and reparse
// points left out, top-level names made unique. Empty for every failure of the limits.
std::vector<LocalFileEntry> CollectLocalFiles(const std::vector<std::filesystem::path>& dropped);

}  // namespace quorv
