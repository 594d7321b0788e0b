#include "app/util/json_file.h"

#include <atomic>
#include <fstream>
#include <string>

#include "app/util/file_ops.h"

namespace quorv {

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> g_tempCounter{0};

void CreateParentFolders(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Status of `path`; a missing file is not an error.
bool QueryExists(const fs::path& path, bool& exists, std::error_code& error) {
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        error.clear();
        exists = false;
        return true;
    }
    if (error) {
        return false;
    }
    exists = true;
    return true;
}

}  // namespace

bool ReadJsonFile(const fs::path& path, nlohmann::json& out) {
    try {
        std::ifstream stream(path);
        if (!stream.is_open()) {
            return false;
        }
        nlohmann::json parsed = nlohmann::json::parse(stream, nullptr, /*allow_exceptions=*/false,
                                                      /*ignore_comments=*/false);
        if (!parsed.is_object()) {
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteJsonFile(const fs::path& path, const nlohmann::json& value, int indent) {
    CreateParentFolders(path);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) {
        return false;
    }
    const std::string text = value.dump(indent);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.flush();
    if (!stream) {
        return false;
    }
    stream.close();
    return !stream.fail();
}

fs::path BackupPath(const fs::path& path) {
    fs::path backup = path;
    backup += ".bak";
    return backup;
}

void RemoveBackup(const fs::path& path) {
    RemoveQuietly(BackupPath(path));
}

fs::path MakeTempSiblingPath(const fs::path& path) {
    const std::uint64_t number = g_tempCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    fs::path temp = path;
    temp += ".tmp." + std::to_string(CurrentProcessIdForFileNames()) + "." + std::to_string(number);
    return temp;
}

bool MoveFileReplace(const fs::path& from, const fs::path& to, std::error_code& error) {
    return ActiveFileOps().MoveReplace(from, to, error);
}

bool ReplaceWithBackup(const fs::path& replacement, const fs::path& target, bool skipBackup, std::error_code& error) {
    error.clear();
    bool exists = false;
    if (!QueryExists(target, exists, error)) {
        return false;
    }
    const fs::path backup = BackupPath(target);
    if (exists && !skipBackup) {
        std::error_code removeError;
        fs::remove(backup, removeError);
        if (removeError) {
            error = removeError;
            return false;
        }
        if (!ActiveFileOps().ReplaceKeepingBackup(target, replacement, backup, error)) {
            return false;
        }
        RemoveQuietly(backup);
        return true;
    }
    if (!MoveFileReplace(replacement, target, error)) {
        return false;
    }
    RemoveBackup(target);
    return true;
}

bool AtomicWriteFile(const fs::path& target, std::string_view bytes, std::error_code& error) {
    error.clear();
    if (target.empty() || bytes.empty()) {
        error.assign(kFileErrorInvalidArgument, std::generic_category());
        return false;
    }
    const fs::path temp = MakeTempSiblingPath(target);
    try {
        CreateParentFolders(target);
        std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
        if (!stream.is_open()) {
            error.assign(kFileErrorIo, std::generic_category());
            return false;
        }
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        if (!stream) {
            stream.close();
            RemoveQuietly(temp);
            error.assign(kFileErrorIo, std::generic_category());
            return false;
        }
        stream.close();
        if (stream.fail()) {
            RemoveQuietly(temp);
            error.assign(kFileErrorIo, std::generic_category());
            return false;
        }
        if (!MoveFileReplace(temp, target, error)) {
            RemoveQuietly(temp);
            return false;
        }
        return true;
    } catch (const fs::filesystem_error& e) {
        RemoveQuietly(temp);
        error = e.code();
        return false;
    } catch (...) {
        RemoveQuietly(temp);
        error.assign(kFileErrorIo, std::generic_category());
        return false;
    }
}

bool AtomicWriteFile(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::error_code& error) {
    return AtomicWriteFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace quorv
