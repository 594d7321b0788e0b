#pragma once
// Reading and writing the program's JSON files, and the two ways of putting a newly written file in
// place of an old one so that an interrupted write never leaves a half-written file under its name:
// ReplaceWithBackup (a prepared temporary file swapped in while a ".bak" copy exists) and
// AtomicWriteFile (bytes written to a temporary sibling that is moved over the target).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorv {

// Generic error values used by AtomicWriteFile.
inline constexpr int kFileErrorIo = 5;
inline constexpr int kFileErrorInvalidArgument = 22;

// True only when the file parses completely as a JSON object (a leading byte-order mark is
// allowed, comments are not); then `out` takes the object. Otherwise `out` stays as it was.
bool ReadJsonFile(const std::filesystem::path& path, nlohmann::json& out);

// Writes `value` serialised with `indent` blanks, keys in ascending order, UTF-8, no final line
// break. Creates missing parent folders (a failure there throws filesystem_error); an invalid UTF-8
// string inside `value` throws the JSON library's error. False when the file cannot be written.
bool WriteJsonFile(const std::filesystem::path& path, const nlohmann::json& value, int indent);

// The path with ".bak" appended.
std::filesystem::path BackupPath(const std::filesystem::path& path);
// Deletes the backup copy of `path` when there is one; errors are ignored.
void RemoveBackup(const std::filesystem::path& path);

// "<path>.tmp.<process id>.<n>", n counting up from 1 for the whole process.
std::filesystem::path MakeTempSiblingPath(const std::filesystem::path& path);

bool MoveFileReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Puts `replacement` in place of `target`. An existing target is first swapped to its backup name
// (unless `skipBackup`, for a target not worth keeping), and the backup is deleted after the swap;
// after success no ".bak" remains. On failure the caller deletes `replacement`.
bool ReplaceWithBackup(const std::filesystem::path& replacement, const std::filesystem::path& target, bool skipBackup,
                       std::error_code& error);

// Writes the bytes to a temporary sibling and moves it over `target`. Empty target or bytes fail
// with kFileErrorInvalidArgument; no temporary file outlives a failure.
bool AtomicWriteFile(const std::filesystem::path& target, std::string_view bytes, std::error_code& error);
bool AtomicWriteFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                     std::error_code& error);

}  // namespace quorv
