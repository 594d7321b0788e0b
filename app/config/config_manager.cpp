#include "app/config/config_manager.h"

#include <cmath>
#include <limits>

#include "app/config/config_paths.h"
#include "app/config/config_sections.h"
#include "app/config/config_services.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDefaultsEntry = "default_config.json";
constexpr const char* kSaveTempSuffix = ".saving.";
constexpr const char* kReportCategory = "config";
constexpr const char* kExportFailedEvent = "export_failed";
constexpr const char* kImportFailedEvent = "import_failed";
constexpr const char* kSwitchKey = "enabled";
constexpr const char* kSectionsResetWithGeneral[] = {"gesture", "find_mouse", "key_echo", "input_stats"};

std::atomic<std::uint64_t> g_saveCounter{0};

std::string PathText(const fs::path& path) {
#ifdef _WIN32
    return WideToUtf8(path.native());
#else
    return path.string();
#endif
}

void RecordReport(const char* name, std::string detail) {
    const auto hooks = GetConfigServiceHooks();
    if (hooks->recordEvent) {
        hooks->recordEvent(kReportCategory, name, std::move(detail));
    }
}

}  // namespace

ConfigManager& ConfigManager::Instance() {
    static ConfigManager* instance = new ConfigManager();
    return *instance;
}

ConfigManager::ConfigManager()
    : snapshot_(std::make_shared<const json>(json::object())),
      defaults_(std::make_shared<const json>(json::object())) {}

json ConfigManager::LoadDefaults() const {
    try {
        const std::optional<ResourceView> entry = ResourceManager::Instance().Get(kDefaultsEntry);
        if (!entry) {
            return json::object();
        }
        json parsed = json::parse(entry->text());
        return parsed.is_object() ? parsed : json::object();
    } catch (...) {
        return json::object();
    }
}

void ConfigManager::Load(const fs::path& dataFolder) {
    LoadWithDefaults(dataFolder, LoadDefaults());
}

void ConfigManager::LoadWithDefaults(const fs::path& dataFolder, const json& defaults) {
    dataFolder_ = dataFolder;
    configPath_ = dataFolder / kFileName;
    replaceWithoutBackup_ = false;

    const json defaultsCopy = defaults.is_object() ? defaults : json::object();
    defaults_ = std::make_shared<const json>(defaultsCopy);

    enum class Source { kFile, kBackup, kDefaults };
    Source source = Source::kDefaults;
    json loaded;
    std::string reason;
    const JsonFileState state = ReadJsonFileState(configPath_, loaded, reason);
    if (state == JsonFileState::kBroken) {
        // The user's settings are kept under a name that says what happened, never written over.
        const fs::path kept = KeepBrokenFile(configPath_);
        if (kept.empty()) {
            LogFormat("[Config] {} {} and cannot be moved aside", PathText(configPath_), reason);
        } else {
            LogFormat("[Config] {} {}; kept as {}", PathText(configPath_), reason, PathText(kept));
        }
    }
    if (state == JsonFileState::kRead) {
        RemoveBackup(configPath_);
        Publish(std::move(loaded));
        LogFormat("[Config] loaded {}", PathText(configPath_));
        source = Source::kFile;
    } else if (ReadJsonFile(BackupPath(configPath_), loaded)) {
        Publish(std::move(loaded));
        replaceWithoutBackup_ = true;
        LogFormat("[Config] loaded the backup copy {}", PathText(BackupPath(configPath_)));
        source = Source::kBackup;
    } else {
        std::error_code error;
        const fs::file_status status = fs::status(configPath_, error);
        if (!error && status.type() != fs::file_type::not_found) {
            replaceWithoutBackup_ = true;
        }
        Publish(defaultsCopy);
        Log("[Config] using the defaults");
    }

    json completed = *GetSnapshot();
    if (FillMissingDefaults(completed, defaultsCopy)) {
        Publish(std::move(completed));
        Log("[Config] completed missing keys from the defaults");
        Save();
    } else if (source != Source::kFile) {
        Save();
    }
}

ConfigManager::Snapshot ConfigManager::GetSnapshot() const {
    return snapshot_.load(std::memory_order_acquire);
}

json ConfigManager::GetConfig() const {
    return *GetSnapshot();
}

void ConfigManager::Publish(json document) {
    snapshot_.store(std::make_shared<const json>(std::move(document)), std::memory_order_release);
}

bool ConfigManager::CompareExchange(Snapshot& expected, json document) {
    return snapshot_.compare_exchange_strong(expected, std::make_shared<const json>(std::move(document)),
                                             std::memory_order_acq_rel);
}

std::optional<json> ConfigManager::Get(std::string_view path) const {
    const Snapshot snapshot = GetSnapshot();
    if (path.empty()) {
        return *snapshot;
    }
    const json* value = FindConfigValue(*snapshot, SplitConfigPath(path));
    if (value == nullptr) {
        return std::nullopt;
    }
    return *value;
}

bool ConfigManager::Set(std::string_view path, const json& value) {
    const std::vector<std::string> parts = SplitConfigPath(path);
    if (!path.empty() && parts.empty()) {
        return false;
    }
    if (JsonValueNestsDeeperThan(value, kMaxJsonDepth)) {
        LogFormat("[Config] refused a value nested deeper than {} levels", kMaxJsonDepth);
        return false;
    }
    const std::shared_ptr<const json> defaults = defaults_;
    Snapshot snapshot = GetSnapshot();
    for (;;) {
        json candidate;
        if (path.empty()) {
            if (!value.is_object()) {
                return false;
            }
            candidate = value;
        } else {
            candidate = *snapshot;
            json* parent = FindConfigParent(candidate, parts);
            if (parent == nullptr) {
                return false;
            }
            const std::string& last = parts.back();
            if (parent->is_object()) {
                (*parent)[last] = value;
            } else if (parent->is_array()) {
                const std::optional<std::uint64_t> index = ParseArrayIndex(last);
                if (!index || *index >= parent->size()) {
                    return false;
                }
                (*parent)[static_cast<size_t>(*index)] = value;
            } else {
                return false;
            }
        }
        FillMissingDefaults(candidate, *defaults);
        if (CompareExchange(snapshot, std::move(candidate))) {
            return true;
        }
    }
}

bool ConfigManager::SetBool(std::string_view section, std::string_view key, bool value) {
    json patch = json::object();
    patch[std::string(section)][std::string(key)] = value;
    Merge(patch);
    return SaveOrQueue();
}

bool ConfigManager::Merge(const json& patch) {
    if (!patch.is_object()) {
        LogFormat("[Config] refused a change that is not an object ({})", patch.type_name());
        return false;
    }
    if (JsonValueNestsDeeperThan(patch, kMaxJsonDepth)) {
        LogFormat("[Config] refused a change nested deeper than {} levels", kMaxJsonDepth);
        return false;
    }
    const std::shared_ptr<const json> defaults = defaults_;
    Snapshot snapshot = GetSnapshot();
    for (;;) {
        json candidate = snapshot->is_object() ? *snapshot : json::object();
        candidate.merge_patch(patch);
        FillMissingDefaults(candidate, *defaults);
        if (CompareExchange(snapshot, std::move(candidate))) {
            break;
        }
    }
    Log("[Config] merged a change");
    return true;
}

bool ConfigManager::Save() {
    return SaveOrQueue();
}

bool ConfigManager::SaveOrQueue() {
    const auto hooks = GetConfigServiceHooks();
    const bool onUiThread = hooks->isOnUiThread && hooks->isOnUiThread();
    if (!onUiThread && hooks->postToUi && hooks->postToUi([this] { Save(); })) {
        return true;
    }
    return SaveHere();
}

bool ConfigManager::SaveHere() {
    fs::path temp;
    try {
        std::lock_guard<std::mutex> lock(saveMutex_);
        const json copy = *GetSnapshot();
        temp = configPath_;
        temp += kSaveTempSuffix + std::to_string(g_saveCounter.fetch_add(1, std::memory_order_relaxed) + 1);
        const fs::path folder = configPath_.parent_path();
        if (!folder.empty()) {
            fs::create_directories(folder);
        }
        if (!WriteJsonFile(temp, copy, 4)) {
            Log("[Config] cannot write the configuration file");
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
        std::error_code error;
        if (!ReplaceWithBackup(temp, configPath_, replaceWithoutBackup_.load(), error)) {
            LogFormat("[Config] cannot replace the configuration file: {}", error.message());
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
        replaceWithoutBackup_ = false;
        Log("[Config] saved");
        return true;
    } catch (const std::exception& e) {
        LogFormat("[Config] save failed: {}", e.what());
    } catch (...) {
        Log("[Config] save failed: unknown exception");
    }
    if (!temp.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return false;
}

bool ConfigManager::ExportTo(const fs::path& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    try {
        const std::string text = GetSnapshot()->dump(4);
        if (AtomicWriteFile(path, text, error)) {
            return true;
        }
    } catch (const std::exception& e) {
        LogFormat("[Config] export failed: {}", e.what());
        error.assign(kFileErrorIo, std::generic_category());
    }
    RecordReport(kExportFailedEvent, std::to_string(error.value()));
    return false;
}

bool ConfigManager::ImportFrom(const fs::path& path) {
    if (path.empty()) {
        return false;
    }
    try {
        const fs::file_status status = fs::status(path);  // a failed query throws
        if (status.type() == fs::file_type::not_found) {
            return false;
        }
        json document;
        if (!ReadJsonFile(path, document)) {
            RecordReport(kImportFailedEvent, "");
            return false;
        }
        FillMissingDefaults(document, *defaults_);
        Publish(std::move(document));
        LogFormat("[Config] imported {}", PathText(path));
        return true;
    } catch (const std::exception& e) {
        LogFormat("[Config] import failed: {}", e.what());
    } catch (...) {
        Log("[Config] import failed: unknown exception");
    }
    return false;
}

const json* ConfigManager::FindMember(std::string_view section, std::string_view key, const Snapshot& snapshot) const {
    if (!snapshot->is_object()) {
        return nullptr;
    }
    const auto sectionIt = snapshot->find(section);
    if (sectionIt == snapshot->end() || !sectionIt->is_object()) {
        return nullptr;
    }
    const auto keyIt = sectionIt->find(key);
    return keyIt == sectionIt->end() ? nullptr : &*keyIt;
}

std::string ConfigManager::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const Snapshot snapshot = GetSnapshot();
    const json* value = FindMember(section, key, snapshot);
    return value != nullptr ? value->get<std::string>() : std::string(fallback);
}

std::int32_t ConfigManager::GetInt(std::string_view section, std::string_view key, std::int32_t fallback) const {
    const Snapshot snapshot = GetSnapshot();
    const json* value = FindMember(section, key, snapshot);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    if (value->is_number_unsigned()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value->get<std::uint64_t>()));
    }
    if (value->is_number_integer()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value->get<std::int64_t>()));
    }
    if (value->is_number_float()) {
        // Truncated toward zero; a number beyond the 32-bit range stops at its end.
        const double number = std::trunc(value->get<double>());
        if (std::isnan(number)) {
            return 0;
        }
        if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
            return std::numeric_limits<std::int32_t>::min();
        }
        if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
            return std::numeric_limits<std::int32_t>::max();
        }
        return static_cast<std::int32_t>(number);
    }
    return value->get<std::int32_t>();  // throws the type error
}

float ConfigManager::GetFloat(std::string_view section, std::string_view key, float fallback) const {
    const Snapshot snapshot = GetSnapshot();
    const json* value = FindMember(section, key, snapshot);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1.0f : 0.0f;
    }
    return value->get<float>();  // throws the type error for anything but a number
}

bool ConfigManager::GetBool(std::string_view section, std::string_view key, bool fallback) const {
    const Snapshot snapshot = GetSnapshot();
    const json* value = FindMember(section, key, snapshot);
    return value != nullptr ? value->get<bool>() : fallback;
}

std::optional<json> ConfigManager::GetDefaultPatch(std::string_view section) const {
    const json defaults = *defaults_;
    if (!defaults.is_object() || defaults.empty() || section.empty()) {
        return std::nullopt;
    }
    const auto it = defaults.find(section);
    if (it == defaults.end()) {
        return std::nullopt;
    }
    json patch = json::object();
    patch[std::string(section)] = *it;
    if (section == kGeneralSection) {
        for (const char* name : kSectionsResetWithGeneral) {
            const auto other = defaults.find(name);
            if (other != defaults.end() && other->is_object() && other->contains(kSwitchKey)) {
                patch[name] = json{{kSwitchKey, (*other)[kSwitchKey]}};
            }
        }
    }
    return patch;
}

fs::path ConfigManager::ConfigPath() const {
    return configPath_;
}

fs::path ConfigManager::DataFolder() const {
    return dataFolder_;
}

}  // namespace quorv
