#include "app/i18n/language_manager.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_paths.h"
#include "app/config/config_schema.h"
#include "app/config/sections/general_config.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kAutoLanguage = "auto";

bool IsNonEmptyArray(const json* list) {
    return list != nullptr && list->is_array() && !list->empty();
}

// The table's code when it has an object `metadata` with a string `key`.
const std::string* TableCode(const json& table) {
    if (!table.is_object())
        return nullptr;
    const auto metadata = table.find("metadata");
    if (metadata == table.end() || !metadata->is_object())
        return nullptr;
    const auto key = metadata->find("key");
    if (key == metadata->end() || !key->is_string())
        return nullptr;
    return key->get_ptr<const std::string*>();
}

std::string MetadataText(const json& table, const char* member) {
    std::string text;
    LookupTranslation(table, std::string("metadata.") + member, text);
    return text;
}

void LogException(std::string_view what, const std::exception* error) {
    LogFormat("[Language] {}: {}", what, error != nullptr ? error->what() : "unknown error");
}

// The list of a language file's bytes; throws when they are not JSON or nest too deep.
json ParseListBytes(std::string_view bytes) {
    json list = ParseJsonText(bytes);
    if (list.is_discarded())
        throw std::runtime_error("not JSON, or nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return list;
}

// Reads and parses a language file once. Empty when it holds a list (then in `list`, its bytes in
// `bytes`); otherwise why it is unusable.
std::string ReadLanguageFile(const fs::path& path, std::string& bytes, json& list) {
    try {
        if (!ReadFileText(path, bytes)) {
            return "cannot be opened or read";
        }
        list = ParseListBytes(bytes);
        if (!list.is_array()) {
            list = json();
            return "does not hold a list";
        }
        return {};
    } catch (const std::exception& e) {
        list = json();
        return e.what();
    }
}

// A language file that exists but cannot be used is kept under a name that says so.
void KeepUnusableLanguageFile(const fs::path& path, const std::string& reason) {
    const fs::path kept = KeepBrokenFile(path);
    if (kept.empty()) {
        LogFormat("[Language] language file {}; it cannot be moved aside", reason);
    } else {
        LogFormat("[Language] language file {}; kept as {}", reason, kept.filename().string());
    }
}

// A missing language file comes back from its backup (a replacement cut off after the old list
// went to the backup name), else it is created with the built-in list's bytes.
void CreateLanguageFile(const fs::path& path, const ResourceManager& resources, FileOps& files) {
    try {
        std::error_code error;
        const fs::path backup = BackupPath(path);
        if (fs::exists(backup, error) && MoveFileReplace(backup, path, error, files)) {
            Log("[Language] language file restored from its backup");
        } else if (const auto builtin = resources.Get(kBuiltinLanguageResource)) {
            fs::create_directories(path.parent_path());
            if (!AtomicWriteFile(path, builtin->text(), error, files)) {
                LogFormat("[Language] cannot create the language file: {}", error.message());
            }
        }
    } catch (const std::exception& error) {
        LogException("cannot create the language file", &error);
    } catch (...) {
        LogException("cannot create the language file", nullptr);
    }
}

// Whether `target` lacks a member that `defaults` has, looking into objects both sides hold (what
// FillMissingDefaults would add), without changing anything.
bool LacksDefaults(const json& target, const json& defaults) {
    if (!target.is_object() || !defaults.is_object())
        return false;
    for (auto member = defaults.begin(); member != defaults.end(); ++member) {
        const auto it = target.find(member.key());
        if (it == target.end() || LacksDefaults(*it, *member))
            return true;
    }
    return false;
}

// The first table of `list` with the code; null when there is none.
template <typename List>
auto* TableWithCode(List& list, const std::string& code) {
    decltype(&*list.begin()) found = nullptr;
    for (auto& table : list) {
        if (LanguageCodeOf(table) == code) {
            found = &table;
            break;
        }
    }
    return found;
}

// Whether completing `list` from `builtin` would add anything.
bool ListLacksBuiltin(const json& list, const json& builtin) {
    for (const json& builtinTable : builtin) {
        const std::string code = LanguageCodeOf(builtinTable);
        if (code.empty())
            continue;
        const json* match = TableWithCode(list, code);
        if (match == nullptr || LacksDefaults(*match, builtinTable))
            return true;
    }
    return false;
}

// Completes `list` from the parsed built-in list: tables it lacks are moved over (appended), texts
// its tables lack are copied in. True when something was added.
bool CompleteFromBuiltin(json& list, json& builtin) {
    bool changed = false;
    for (json& builtinTable : builtin) {
        const std::string code = LanguageCodeOf(builtinTable);
        if (code.empty())
            continue;
        if (json* match = TableWithCode(list, code)) {
            changed = FillMissingDefaults(*match, builtinTable) || changed;
        } else {
            list.push_back(std::move(builtinTable));
            changed = true;
        }
    }
    return changed;
}

std::string SystemLocaleName() {
    return ReadUserLocaleName();
}

}  // namespace

bool LookupTranslation(const json& table, const std::string& key, std::string& text) {
    if (!table.is_object() || key.empty())
        return false;
    const json* current = &table;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        const std::string_view segment =
            std::string_view(key).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (segment.empty() || !current->is_object())
            return false;
        const auto member = current->find(segment);
        if (member == current->end())
            return false;
        current = &*member;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (!current->is_string())
        return false;
    text = current->get<std::string>();
    return true;
}

std::string LanguageCodeOf(const json& table) {
    const std::string* code = TableCode(table);
    return code != nullptr ? *code : std::string();
}

json LoadBuiltinLanguageTable(const ResourceManager& resources) {
    const auto entry = resources.Get(kBuiltinLanguageResource);
    if (!entry)
        return json::object();
    try {
        return ParseListBytes(entry->text());
    } catch (const std::exception& error) {
        LogException("built-in language list does not parse", &error);
    } catch (...) {
        LogException("built-in language list does not parse", nullptr);
    }
    return json::object();
}

std::string LocaleNameToLanguageCode(const std::string& localeName) {
    std::string code = localeName;
    for (char& c : code) {
        if (c == '-')
            c = '_';
    }
    return code;
}

std::string FillTextPlaceholder(const std::string& text, const std::string& value) {
    const std::size_t at = text.find("{}");
    if (at == std::string::npos)
        return text;
    std::string filled = text;
    filled.replace(at, 2, value);
    return filled;
}

const json* FindLanguageTableIn(const json& list, const std::string& code) {
    if (!IsNonEmptyArray(&list))
        return nullptr;
    for (const json& table : list) {
        const std::string* key = TableCode(table);
        if (key != nullptr && *key == code) {
            LogFormat("[Language] table found for {}", code);
            return &table;
        }
    }
    const std::string prefix = code.substr(0, code.find('_'));
    if (!prefix.empty()) {
        for (const json& table : list) {
            const std::string* key = TableCode(table);
            if (key != nullptr && key->starts_with(prefix)) {
                LogFormat("[Language] table found by prefix {}: {}", prefix, *key);
                return &table;
            }
        }
    }
    for (const json& table : list) {
        const std::string* key = TableCode(table);
        if (key != nullptr && *key == kFallbackLanguageCode) {
            LogFormat("[Language] no table for {}; using {}", code, kFallbackLanguageCode);
            return &table;
        }
    }
    LogFormat("[Language] no table for {}; using the first table", code);
    return &list.front();
}

ConfiguredLanguage ConfiguredLanguageOf(const ConfigManager& config) {
    return
        [&config] { return SectionReader(*config.GetSnapshot(), GeneralConfig::kSection)(GeneralConfig::kLanguage); };
}

LanguageManager::LanguageManager(const ResourceManager& resources, ConfiguredLanguage configured, FileOps& files)
    : resources_(resources), files_(files), configured_(std::move(configured)), localeReader_(&SystemLocaleName) {}

fs::path LanguageManager::FilePath() const {
    std::lock_guard lock(pathMutex_);
    return filePath_;
}

json LanguageManager::ActiveTable() const {
    const Table table = activeTable_.load();
    return table ? *table : json();
}

json LanguageManager::LanguageList() const {
    const Table list = languageList_.load();
    return list ? *list : json();
}

void LanguageManager::Load(const fs::path& dataFolder, LanguageMerge merge) {
    std::lock_guard writeLock(writeMutex_);
    const fs::path path = dataFolder / kLanguageFileName;
    {
        std::lock_guard lock(pathMutex_);
        filePath_ = path;
    }
    mergePending_ = false;

    // The file is read and parsed once; an unusable one is kept aside and replaced.
    std::string bytes;
    json list;
    bool create = !fs::exists(path);
    if (!create) {
        const std::string reason = ReadLanguageFile(path, bytes, list);
        if (!reason.empty()) {
            KeepUnusableLanguageFile(path, reason);
            std::error_code error;
            create = fs::status(path, error).type() == fs::file_type::not_found;
        }
    }
    if (create) {
        CreateLanguageFile(path, resources_, files_);
        const std::string reason = ReadLanguageFile(path, bytes, list);
        if (!reason.empty()) {
            LogFormat("[Language] cannot read the language file: {}", reason);
        }
    }

    const auto builtinEntry = resources_.Get(kBuiltinLanguageResource);
    const bool isBuiltin = builtinEntry && IsNonEmptyArray(&list) && bytes == builtinEntry->text();
    bytes = std::string();
    bool completed = false;
    if (!IsNonEmptyArray(&list)) {
        list = BuiltinList();
    } else if (!isBuiltin && merge == LanguageMerge::Now) {
        json builtin = BuiltinList();
        completed = builtin.is_array() && CompleteFromBuiltin(list, builtin);
    }
    // A list read from the built-in bytes (the first start's, or one never edited) lacks nothing.
    mergePending_ = merge == LanguageMerge::Later && !isBuiltin && list.is_array();
    const Table published = std::make_shared<const json>(std::move(list));
    languageList_.store(published);
    if (completed && ReplaceFile(*published)) {
        Log("[Language] language file completed from the built-in list");
    }
    ApplyConfiguredLanguage();
}

bool LanguageManager::CompletePendingMerge() {
    std::lock_guard writeLock(writeMutex_);
    if (!mergePending_)
        return false;
    const Table before = languageList_.load();
    MergeBuiltinLanguages();
    if (languageList_.load() == before)
        return false;
    ApplyConfiguredLanguage();
    return true;
}

void LanguageManager::ApplyConfiguredLanguage() {
    std::string code = kAutoLanguage;
    try {
        if (configured_)
            code = configured_();
    } catch (const std::exception& error) {
        LogException("the configured language cannot be read; following the locale", &error);
    }
    ApplyLanguage(std::move(code));
}

void LanguageManager::ApplyLanguage(std::string code) {
    std::lock_guard writeLock(writeMutex_);
    const Table list = languageList_.load();
    if (!list || !IsNonEmptyArray(list.get()))
        return;
    if (code == kAutoLanguage) {
        const LocaleReader reader = localeReader_.load();
        const std::string locale = reader != nullptr ? reader() : std::string();
        code = locale.empty() ? std::string(kFallbackLanguageCode) : LocaleNameToLanguageCode(locale);
    }
    const json* table = FindLanguageTableIn(*list, code);
    if (table == nullptr)
        return;
    // The table stays inside the list it was found in (which it keeps alive): no copy.
    activeTable_.store(Table(list, table));
    LogFormat("[Language] active language {} ({})", MetadataText(*table, "key"), MetadataText(*table, "name"));
}

std::string LanguageManager::Translate(const std::string& key, const std::string& fallback) const {
    const Table table = activeTable_.load();
    if (!table)
        return fallback;
    std::string text;
    if (LookupTranslation(*table, key, text))
        return text;
    const std::string* code = TableCode(*table);
    if (code == nullptr)
        return fallback;
    const std::shared_ptr<const BuiltinTables> builtin = BuiltinTablesOf(*code);
    for (const json& candidate : builtin->tables) {
        if (LookupTranslation(candidate, key, text))
            return text;
    }
    return fallback;
}

std::shared_ptr<const LanguageManager::BuiltinTables> LanguageManager::BuiltinTablesOf(const std::string& code) const {
    if (auto kept = builtinTables_.load(); kept && kept->code == code)
        return kept;
    std::lock_guard lock(builtinMutex_);
    if (auto kept = builtinTables_.load(); kept && kept->code == code)
        return kept;
    auto found = std::make_shared<BuiltinTables>();
    found->code = code;
    json list = BuiltinList();
    if (list.is_array()) {
        for (json& table : list) {
            const std::string* tableCode = TableCode(table);
            if (tableCode != nullptr && *tableCode == code)
                found->tables.push_back(std::move(table));
        }
    }
    builtinTables_.store(found);
    return found;
}

bool LanguageManager::ReplaceFile(const json& list) {
    const fs::path path = FilePath();
    fs::create_directories(path.parent_path());
    const fs::path temp = MakeTempSiblingPath(path);
    std::error_code error;
    bool written = false;
    try {
        written = WriteJsonFile(temp, list, 4);
    } catch (...) {
        fs::remove(temp, error);
        throw;
    }
    if (!written) {
        fs::remove(temp, error);
        Log("[Language] cannot write the temporary language file");
        return false;
    }
    if (!ReplaceWithBackup(temp, path, false, error, files_)) {
        const std::string message = error.message();
        std::error_code ignored;
        fs::remove(temp, ignored);
        LogFormat("[Language] cannot replace the language file: {}", message);
        return false;
    }
    return true;
}

bool LanguageManager::MergeBuiltinLanguages() {
    std::lock_guard writeLock(writeMutex_);
    mergePending_ = false;
    const Table current = languageList_.load();
    if (!current || !current->is_array())
        return false;
    json builtin = BuiltinList();
    if (!builtin.is_array() || !ListLacksBuiltin(*current, builtin))
        return false;

    // Readers may hold the published list: the completion works on a copy.
    json list = *current;
    CompleteFromBuiltin(list, builtin);
    const Table published = std::make_shared<const json>(std::move(list));
    languageList_.store(published);
    if (!ReplaceFile(*published))
        return false;
    Log("[Language] language file completed from the built-in list");
    return true;
}

bool LanguageManager::SaveLanguageList(const json& list) {
    std::lock_guard writeLock(writeMutex_);
    if (!list.is_array()) {
        Log("[Language] language list to save is not a list");
        return false;
    }
    try {
        if (!ReplaceFile(list))
            return false;
        languageList_.store(std::make_shared<const json>(list));
        ApplyConfiguredLanguage();
        return true;
    } catch (const std::exception& error) {
        LogException("cannot save the language list", &error);
    } catch (...) {
        LogException("cannot save the language list", nullptr);
    }
    return false;
}

}  // namespace quorv
