#pragma once
// Reading and writing the program's JSON files, and the two ways of putting a newly written file in
// place of an old one so that an interrupted write never leaves a half-written file under its name:
// ReplaceWithBackup (a prepared temporary file swapped in while a ".bak" copy exists) and
// AtomicWriteFile (bytes written to a temporary sibling that is moved over the target).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/util/file_ops.h"

namespace quorv {

// Generic error values used by AtomicWriteFile.
inline constexpr int kFileErrorIo = 5;
inline constexpr int kFileErrorInvalidArgument = 22;

// How deep arrays and objects may nest in a JSON text the program reads. Deeper documents are
// refused before anything is built: copying or freeing one would recurse once per level.
inline constexpr int kMaxJsonDepth = 256;

// True when arrays and objects in the text nest deeper than `maxDepth` (strings are skipped; the
// text need not be valid JSON).
bool JsonNestsDeeperThan(std::string_view text, int maxDepth);

// The same for a built value (it is walked no deeper than `maxDepth` + 1 levels).
bool JsonValueNestsDeeperThan(const nlohmann::json& value, int maxDepth);

// Parses a whole JSON text (a leading byte-order mark is allowed, comments are not). Discarded
// (is_discarded) when it does not parse or nests deeper than kMaxJsonDepth; never throws.
nlohmann::json ParseJsonText(std::string_view text);

// A place in a text: 1-based line and column, the column counted in characters (UTF-8 code points).
struct TextPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The place of the character at `offset` bytes into the text (the end of the text for a larger offset).
TextPosition PositionInText(std::string_view text, std::size_t offset);

// Where a JSON text stops parsing (a leading byte-order mark is not counted); nothing when it parses.
std::optional<TextPosition> JsonErrorPosition(std::string_view text);

// Reads a whole file into `out` with one read where its size is known. False (and `out` unchanged)
// when it cannot be opened or read.
bool ReadFileText(const std::filesystem::path& path, std::string& out);

// True only when the file parses completely as a JSON object within kMaxJsonDepth; then `out`
// takes the object. Otherwise `out` stays as it was.
bool ReadJsonFile(const std::filesystem::path& path, nlohmann::json& out);

enum class JsonFileState { kRead, kMissing, kBroken };
// ReadJsonFile that tells a missing file from one that exists but cannot be opened, read or
// parsed as a JSON object (kBroken, with the reason in `reason`; a text that does not parse names the
// line and column where it stops).
JsonFileState ReadJsonFileState(const std::filesystem::path& path, nlohmann::json& out, std::string& reason);

// Moves a file the program could not use out of the way, to "<name>.broken-<date>-<time>"
// (with "-2", "-3"... when that name is taken), copying it when it cannot be moved; an existing
// file is never replaced. The new path, or an empty path when it could be neither moved nor copied.
std::filesystem::path KeepBrokenFile(const std::filesystem::path& path);

// Writes `value` serialised with `indent` blanks, keys in ascending order, UTF-8, no final line
// break. Creates missing parent folders (a failure there throws filesystem_error); an invalid UTF-8
// string inside `value` throws the JSON library's error. False when the file cannot be written.
bool WriteJsonFile(const std::filesystem::path& path, const nlohmann::json& value, int indent);

// The path with ".bak" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);
// Deletes the backup copy of `path` when there is one; errors are ignored.
void RemoveBackup(const std::filesystem::path& path);
// Reads the backup copy of `path` as ReadJsonFileState does. A copy that exists but does not read may hold
// the last good data of an interrupted save: it is moved aside with KeepBrokenFile, so that no later save
// deletes it, and `keptAs` names where it went (empty when it could be neither moved nor copied).
JsonFileState ReadBackupFile(const std::filesystem::path& path, nlohmann::json& out, std::string& reason,
                             std::filesystem::path& keptAs);

// "<path>.tmp.<process id>.<n>", n counting up from 1 for the whole process.
std::filesystem::path MakeTempSiblingPath(const std::filesystem::path& path);

// The moves and swaps below go through `files`, the system's unless the caller hands others.
bool MoveFileReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error,
                     FileOps& files = SystemFileOps());

// Puts `replacement` in place of `target`. An existing target is first swapped to its backup name
// (unless `skipBackup`, for a target not worth keeping), and the backup is deleted after the swap;
// after success no ".bak" remains. On failure the caller deletes `replacement`.
bool ReplaceWithBackup(const std::filesystem::path& replacement, const std::filesystem::path& target, bool skipBackup,
                       std::error_code& error, FileOps& files = SystemFileOps());

// Writes the bytes to a temporary sibling and moves it over `target`. Empty target or bytes fail
// with kFileErrorInvalidArgument; no temporary file outlives a failure.
bool AtomicWriteFile(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                     FileOps& files = SystemFileOps());
bool AtomicWriteFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                     std::error_code& error, FileOps& files = SystemFileOps());

}  // namespace quorv
