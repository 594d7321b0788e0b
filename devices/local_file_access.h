#pragma once
// The file system as clipboard sharing sees it: links and reparse points are never followed, and a
// file is read for a peer only while it is still the file that was listed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorv {

// Which file a path named when it was looked at (volume and file index, or device and inode).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The path itself (not its target) is a symbolic link or carries a reparse point.
bool IsLinkOrReparsePoint(const std::filesystem::path& path);

// The identity of the regular file at the path, without following a link; nothing for a link, a
// reparse point, anything else than a regular file, or a failure.
std::optional<FileIdentity> RegularFileIdentity(const std::filesystem::path& path);

// Reads `size` bytes at `offset` of the regular file at the path, opened without following links,
// into `bytes` from index `at` on (resized to `at` + `size`, what is before `at` kept, its memory
// reused); false when it is no longer the file with `identity`, cannot be opened or read, or is shorter.
bool ReadListedFileRangeInto(const std::filesystem::path& path, const FileIdentity& identity, std::uint64_t offset,
                             std::uint32_t size, std::vector<std::uint8_t>& bytes, std::size_t at = 0);
// The same into a new buffer; nothing where that gives false.
inline std::optional<std::vector<std::uint8_t>> ReadListedFileRange(const std::filesystem::path& path,
                                                                    const FileIdentity& identity, std::uint64_t offset,
                                                                    std::uint32_t size) {
    std::vector<std::uint8_t> bytes;
    if (!ReadListedFileRangeInto(path, identity, offset, size, bytes))
        return std::nullopt;
    return bytes;
}

// A key under which two names are equal exactly when the system's ordinal case-insensitive
// comparison finds them equal.
std::wstring OrdinalCaseKey(std::wstring_view text);

}  // namespace quorv
