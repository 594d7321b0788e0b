#include "app/util/json_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/chrono.h>

#include <nlohmann/json.hpp>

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

bool JsonNestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"') {
            // A string ends at the first quote after an even run of backslashes; its text is skipped by
            // searching for quotes, not looked at byte by byte.
            const std::size_t start = at;
            while (true) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos)
                    return false;  // the text ends inside the string
                std::size_t backslashes = 0;
                while (quote - backslashes > start && text[quote - backslashes - 1] == '\\')
                    ++backslashes;
                at = quote + 1;
                if (backslashes % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool JsonValueNestsDeeperThan(const nlohmann::json& value, int maxDepth) {
    if (!value.is_structured()) {
        return false;
    }
    if (maxDepth <= 0) {
        return true;
    }
    for (const nlohmann::json& member : value) {
        if (JsonValueNestsDeeperThan(member, maxDepth - 1)) {
            return true;
        }
    }
    return false;
}

namespace {

// nlohmann's document builder with a bound on nesting: a container deeper than kMaxJsonDepth ends the parse, so a
// text is checked and parsed in one pass.
class DepthLimitedDom {
public:
    using json = nlohmann::json;
    explicit DepthLimitedDom(json& out) : dom_(out, /*allow_exceptions=*/false) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
    bool key(json::string_t& value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        return dom_.parse_error(position, token, error);
    }

private:
    bool enter() {
        if (++depth_ > kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

enum class JsonTextParse { kParsed, kInvalid, kTooDeep };

// Parses `text` (a leading byte order mark skipped) into `out`, nesting no deeper than kMaxJsonDepth. The answer
// for a text that is both invalid and too deep is kTooDeep wherever the two faults lie, as the bracket count
// before a parse gave it.
JsonTextParse ParseJsonWithinDepth(std::string_view text, nlohmann::json& out) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    nlohmann::json parsed;
    DepthLimitedDom dom(parsed);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &dom, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false);
    } catch (...) {
        ok = false;
    }
    if (dom.tooDeep())
        return JsonTextParse::kTooDeep;
    if (!ok)
        return JsonNestsDeeperThan(text, kMaxJsonDepth) ? JsonTextParse::kTooDeep : JsonTextParse::kInvalid;
    out = std::move(parsed);
    return JsonTextParse::kParsed;
}

}  // namespace

TextPosition PositionInText(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    TextPosition position{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((c & 0xC0u) != 0x80u) {
            // A continuation byte belongs to the character before it.
            ++position.column;
        }
    }
    return position;
}

std::optional<TextPosition> JsonErrorPosition(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    try {
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                                            /*allow_exceptions=*/true, /*ignore_comments=*/false);
        static_cast<void>(parsed);
        return std::nullopt;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and names the last character read, the one that did not fit.
        return PositionInText(text, e.byte > 0 ? e.byte - 1 : 0);
    } catch (...) {
        return std::nullopt;
    }
}

nlohmann::json ParseJsonText(std::string_view text) {
    nlohmann::json parsed;
    if (ParseJsonWithinDepth(text, parsed) != JsonTextParse::kParsed) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return parsed;
}

bool ReadFileText(const fs::path& path, std::string& out) {
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream.is_open()) {
        return false;
    }
    const std::streamoff size = stream.tellg();
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        stream.seekg(0);
        if (!stream.read(text.data(), size) || stream.gcount() != size) {
            return false;
        }
        // Whatever was appended since the size was taken.
        text.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } else {
        // No size to go by (a device or pipe): read to the end.
        stream.clear();
        stream.seekg(0);
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (stream.bad()) {
        return false;
    }
    out = std::move(text);
    return true;
}

JsonFileState ReadJsonFileState(const fs::path& path, nlohmann::json& out, std::string& reason) {
    try {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (status.type() == fs::file_type::not_found) {
            return JsonFileState::kMissing;
        }
        std::string text;
        if (!ReadFileText(path, text)) {
            reason = "cannot be opened or read";
            return JsonFileState::kBroken;
        }
        nlohmann::json parsed;
        const JsonTextParse parse = ParseJsonWithinDepth(text, parsed);
        if (parse == JsonTextParse::kTooDeep) {
            reason = "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return JsonFileState::kBroken;
        }
        if (parse == JsonTextParse::kInvalid) {
            reason = "is not valid JSON";
            if (const std::optional<TextPosition> at = JsonErrorPosition(text)) {
                reason += fmt::format(" at line {}, column {}", at->line, at->column);
            }
            return JsonFileState::kBroken;
        }
        if (!parsed.is_object()) {
            reason = "does not hold a JSON object";
            return JsonFileState::kBroken;
        }
        out = std::move(parsed);
        return JsonFileState::kRead;
    } catch (const std::exception& e) {
        reason = e.what();
        return JsonFileState::kBroken;
    } catch (...) {
        reason = "cannot be read";
        return JsonFileState::kBroken;
    }
}

bool ReadJsonFile(const fs::path& path, nlohmann::json& out) {
    std::string reason;
    return ReadJsonFileState(path, out, reason) == JsonFileState::kRead;
}

fs::path KeepBrokenFile(const fs::path& path) {
    try {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        fs::path base = path;
        base += fmt::format(".broken-{:%Y%m%d-%H%M%S}", now);
        for (int attempt = 1; attempt <= 100; ++attempt) {
            fs::path target = base;
            if (attempt > 1) {
                target += "-" + std::to_string(attempt);
            }
            std::error_code error;
            if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
                continue;
            }
            fs::rename(path, target, error);
            if (!error) {
                return target;
            }
            if (fs::copy_file(path, target, fs::copy_options::none, error) && !error) {
                return target;
            }
            return {};
        }
    } catch (...) {
    }
    return {};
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

JsonFileState ReadBackupFile(const fs::path& path, nlohmann::json& out, std::string& reason, fs::path& keptAs) {
    const fs::path backup = BackupPath(path);
    const JsonFileState state = ReadJsonFileState(backup, out, reason);
    if (state == JsonFileState::kBroken) {
        keptAs = KeepBrokenFile(backup);
    }
    return state;
}

fs::path MakeTempSiblingPath(const fs::path& path) {
    const std::uint64_t number = g_tempCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    fs::path temp = path;
    temp += ".tmp." + std::to_string(CurrentProcessIdForFileNames()) + "." + std::to_string(number);
    return temp;
}

bool MoveFileReplace(const fs::path& from, const fs::path& to, std::error_code& error, FileOps& files) {
    return files.MoveReplace(from, to, error);
}

bool ReplaceWithBackup(const fs::path& replacement, const fs::path& target, bool skipBackup, std::error_code& error,
                       FileOps& files) {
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
        if (!files.ReplaceKeepingBackup(target, replacement, backup, error)) {
            return false;
        }
        RemoveQuietly(backup);
        return true;
    }
    if (!MoveFileReplace(replacement, target, error, files)) {
        return false;
    }
    RemoveBackup(target);
    return true;
}

bool AtomicWriteFile(const fs::path& target, std::string_view bytes, std::error_code& error, FileOps& files) {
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
        if (!MoveFileReplace(temp, target, error, files)) {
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

bool AtomicWriteFile(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::error_code& error,
                     FileOps& files) {
    return AtomicWriteFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                           files);
}

}  // namespace quorv
