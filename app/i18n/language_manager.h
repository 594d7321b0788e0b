#pragma once
// The user's language tables (a JSON list in the data folder, completed from the built-in list on
// every start), the active table chosen for the configured language, and the text lookup that every
// window uses.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/i18n/translator.h"
#include "app/util/file_ops.h"
#include "base/recursive_mutex.h"

namespace quorv {

class ConfigManager;
class ResourceManager;

// Name of the built-in list in the resource archive.
inline constexpr const char* kBuiltinLanguageResource = "default_language.json";
// Name of the user's list in the data folder.
inline constexpr const char* kLanguageFileName = "language.json";
// Code of the table chosen when nothing else matches, and of the language used when the user's
// locale cannot be read.
inline constexpr const char* kFallbackLanguageCode = "en_US";

// Looks up a dotted key ("settings.common.close") in a table; true with the text when the key ends
// on a string. Keys with an empty segment never match.
bool LookupTranslation(const nlohmann::json& table, const std::string& key, std::string& text);

// The table's `metadata.key`; empty when the table has no readable code.
std::string LanguageCodeOf(const nlohmann::json& table);

// The parsed built-in list of the resources; an empty object when the entry is missing or broken.
nlohmann::json LoadBuiltinLanguageTable(const ResourceManager& resources);

// A locale name as the system gives it ("zh-Hans-CN") turned into a language code ("zh_Hans_CN").
std::string LocaleNameToLanguageCode(const std::string& localeName);

// The text with its first "{}" replaced by `value` (the text unchanged when it has none).
std::string FillTextPlaceholder(const std::string& text, const std::string& value);

// The first table of `list` for `code`: exact code, then the code's prefix up to the first "_",
// then the fallback code, then the first element. Null for a list that is not a non-empty array.
const nlohmann::json* FindLanguageTableIn(const nlohmann::json& list, const std::string& code);

// Reads the configured language code ("auto" follows the locale). One that throws counts as "auto".
using ConfiguredLanguage = std::function<std::string()>;

// The "general"/"language" setting of the store, read each time it is asked (a value that is not a text
// reads as "auto"; never throws).
ConfiguredLanguage ConfiguredLanguageOf(const ConfigManager& config);

// When Load completes the user's list from the built-in list: at once, or when start-up calls
// CompletePendingMerge after its message loop has started.
enum class LanguageMerge { Now, Later };

class LanguageManager final : public Translator {
public:
    using Table = std::shared_ptr<const nlohmann::json>;

    // The built-in list is read from the resources, which outlive the manager. Without a configured
    // language the manager follows the locale. The language file is replaced through `files` (the
    // system's unless the owner hands others), which outlive the manager.
    explicit LanguageManager(const ResourceManager& resources, ConfiguredLanguage configured = {},
                             FileOps& files = SystemFileOps());
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Start-up: creates the user's list from the built-in list when it is missing, reads and parses
    // it once, completes it (unless `merge` is Later) and applies the configured language. A list
    // whose bytes are the built-in list's needs no completion. Throws only when the existence test
    // of the file or the creation of its folder fails.
    void Load(const std::filesystem::path& dataFolder, LanguageMerge merge = LanguageMerge::Now);

    // The completion that Load(..., Later) left for later, then the configured language again (its
    // table may have gained texts). True when the list changed.
    bool CompletePendingMerge();

    // Chooses the active table for a code ("auto" follows the user's locale).
    void ApplyLanguage(std::string code);

    // The text of `key` in the active table, else in the built-in table of the same code, else
    // `fallback`. The built-in list is parsed on the first text the active table lacks (and again only
    // when the active language has changed since).
    std::string Translate(const std::string& key, const std::string& fallback) const override;

    // Writes an edited list, takes it over and applies the configured language again.
    bool SaveLanguageList(const nlohmann::json& list);

    // The built-in list of this manager's resources (see LoadBuiltinLanguageTable).
    nlohmann::json BuiltinList() const { return LoadBuiltinLanguageTable(resources_); }

    // Adds the built-in tables and texts that the list lacks and writes the list when it changed.
    bool MergeBuiltinLanguages();

    // Copies of the current tables (null before Load). Safe on any thread.
    nlohmann::json ActiveTable() const;
    nlohmann::json LanguageList() const;
    // The same without copying the JSON.
    Table ActiveTableSnapshot() const { return activeTable_.load(); }
    Table LanguageListSnapshot() const { return languageList_.load(); }

    std::filesystem::path FilePath() const;

    // Reads the user's locale name for "auto" (the system's by default; tests put another in place).
    using LocaleReader = std::string (*)();
    void SetLocaleReader(LocaleReader reader) { localeReader_.store(reader); }

private:
    // The built-in tables of one language code, in the list's order.
    struct BuiltinTables {
        std::string code;
        std::vector<nlohmann::json> tables;
    };

    bool ReplaceFile(const nlohmann::json& list);
    void ApplyConfiguredLanguage();
    // The built-in tables of `code`, kept from the last call that asked for the same code; another code
    // parses the built-in list again and keeps only its tables.
    std::shared_ptr<const BuiltinTables> BuiltinTablesOf(const std::string& code) const;

    const ResourceManager& resources_;
    FileOps& files_;
    const ConfiguredLanguage configured_;

    mutable std::mutex pathMutex_;
    std::filesystem::path filePath_;
    std::atomic<Table> activeTable_;
    std::atomic<Table> languageList_;
    std::atomic<LocaleReader> localeReader_;
    mutable std::mutex builtinMutex_;
    mutable std::atomic<std::shared_ptr<const BuiltinTables>> builtinTables_;
    // Set by Load(..., Later) when the list may lack built-in tables or texts.
    bool mergePending_ = false;
    // Serialises the writers (Load, ApplyLanguage, SaveLanguageList, MergeBuiltinLanguages).
    base::RecursiveMutex writeMutex_;
};

// The user's locale name from the system ("zh-CN"); empty when it cannot be read.
std::string ReadUserLocaleName();

}  // namespace quorv
