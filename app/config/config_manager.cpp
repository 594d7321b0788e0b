#include "app/config/config_manager.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "app/config/config_paths.h"
#include "app/config/config_schema.h"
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
constexpr const char* kSectionsResetWithGeneral[] = {kGestureSection, kFindMouseSection, kKeyEchoSection,
                                                     kInputStatsSection};

std::atomic<std::uint64_t> g_saveCounter{0};

std::string PathText(const fs::path& path) {
#ifdef _WIN32
    return WideToUtf8(path.native());
#else
    return path.string();
#endif
}

// The defaults' value at `parts` when every step there is an object member in both the document
// and the defaults (where FillMissingDefaults reaches); null elsewhere.
const json* DefaultsAlongObjects(const json& document, const json& defaults, const std::vector<std::string>& parts) {
    const json* node = &document;
    const json* fallback = &defaults;
    for (const std::string& part : parts) {
        if (!node->is_object() || !fallback->is_object()) {
            return nullptr;
        }
        const auto nodeIt = node->find(part);
        const auto fallbackIt = fallback->find(part);
        if (nodeIt == node->end() || fallbackIt == fallback->end()) {
            return nullptr;
        }
        node = &*nodeIt;
        fallback = &*fallbackIt;
    }
    return fallback;
}

// Levels a published document is emptied through before it is freed; anything deeper is left to
// the JSON library.
constexpr int kEmptiedLevels = 32;

// Empties a value from its leaves up. The JSON library frees an object or array by first moving
// every child onto a stack of its own (so that deep values cannot overflow the call stack); a
// value emptied first has nothing to move, which makes freeing a whole document several times
// cheaper.
void EmptyFromLeaves(json& value, int level) {
    if (level >= kEmptiedLevels) {
        return;
    }
    if (value.is_object()) {
        for (json& member : value)
            EmptyFromLeaves(member, level + 1);
        value.get_ref<json::object_t&>().clear();
    } else if (value.is_array()) {
        for (json& element : value)
            EmptyFromLeaves(element, level + 1);
        value.get_ref<json::array_t&>().clear();
    }
}

// A published document: shared read-only, freed leaves first by whoever drops it last.
ConfigManager::Snapshot MakeSnapshot(json document) {
    return ConfigManager::Snapshot(new json(std::move(document)), [](json* published) {
        EmptyFromLeaves(*published, 0);
        delete published;
    });
}

}  // namespace

ConfigManager::ConfigManager(FileOps& files)
    : files_(files),
      snapshot_(std::make_shared<const json>(json::object())),
      hooks_(std::make_shared<const ConfigServiceHooks>()),
      defaults_(std::make_shared<const json>(json::object())) {}

void ConfigManager::SetServiceHooks(ConfigServiceHooks hooks) {
    hooks_.store(std::make_shared<const ConfigServiceHooks>(std::move(hooks)), std::memory_order_release);
}

std::shared_ptr<const ConfigServiceHooks> ConfigManager::ServiceHooks() const {
    return hooks_.load(std::memory_order_acquire);
}

void ConfigManager::RecordReport(const char* name, std::string detail) const {
    const auto hooks = ServiceHooks();
    if (hooks->recordEvent) {
        hooks->recordEvent(kReportCategory, name, std::move(detail));
    }
}

std::shared_ptr<const json> ConfigManager::EmbeddedDefaults(const ResourceManager& resources) {
    // The defaults file is as large as a user's configuration: the process parses one text once and every
    // later load (a store made again, a test, the fuzzer) shares that read-only document.
    struct Parsed {
        std::mutex mutex;
        std::string text;
        std::shared_ptr<const json> document;
    };
    static Parsed parsed;
    try {
        const std::optional<ResourceView> entry = resources.Get(kDefaultsEntry);
        if (!entry) {
            return std::make_shared<const json>(json::object());
        }
        const std::string_view text = entry->text();
        std::lock_guard<std::mutex> lock(parsed.mutex);
        if (parsed.document && parsed.text == text) {
            return parsed.document;
        }
        json document = json::parse(text);
        auto shared = std::make_shared<const json>(document.is_object() ? std::move(document) : json::object());
        parsed.text.assign(text);
        parsed.document = shared;
        return shared;
    } catch (...) {
        return std::make_shared<const json>(json::object());
    }
}

void ConfigManager::Load(const fs::path& dataFolder, const ResourceManager& resources) {
    LoadWithDefaults(dataFolder, EmbeddedDefaults(resources));
}

void ConfigManager::LoadWithDefaults(const fs::path& dataFolder, const json& defaults) {
    LoadWithDefaults(dataFolder, std::make_shared<const json>(defaults.is_object() ? defaults : json::object()));
}

void ConfigManager::LoadWithDefaults(const fs::path& dataFolder, std::shared_ptr<const json> defaults) {
    if (!defaults || !defaults->is_object()) {
        defaults = std::make_shared<const json>(json::object());
    }
    dataFolder_ = dataFolder;
    configPath_ = dataFolder / kFileName;
    replaceWithoutBackup_ = false;
    defaults_ = std::move(defaults);
    loadProblem_.reset();

    json document;
    std::string reason;
    const JsonFileState state = ReadJsonFileState(configPath_, document, reason);
    if (state == JsonFileState::kBroken) {
        // The user's settings are kept under a name that says what happened, never written over.
        const fs::path kept = KeepBrokenFile(configPath_);
        if (kept.empty()) {
            LogFormat("[Config] {} {} and cannot be moved aside", PathText(configPath_), reason);
        } else {
            LogFormat("[Config] {} {}; kept as {}", PathText(configPath_), reason, PathText(kept));
        }
        loadProblem_ = ConfigLoadProblem{PathText(configPath_), reason, kept.empty() ? std::string() : PathText(kept)};
    }
    bool fromFile = false;
    if (state == JsonFileState::kRead) {
        RemoveBackup(configPath_);
        LogFormat("[Config] loaded {}", PathText(configPath_));
        fromFile = true;
    } else if (ReadBackup(document)) {
        replaceWithoutBackup_ = true;
        LogFormat("[Config] loaded the backup copy {}", PathText(BackupPath(configPath_)));
    } else {
        std::error_code error;
        const fs::file_status status = fs::status(configPath_, error);
        if (!error && status.type() != fs::file_type::not_found) {
            replaceWithoutBackup_ = true;
        }
        // The defaults are complete and never change: the first snapshot shares them.
        PublishShared(defaults_);
        Log("[Config] using the defaults");
        Save();
        return;
    }

    // Completed before it is published, so no reader sees a document with keys missing.
    const bool completed = FillMissingDefaults(document, *defaults_);
    Publish(std::move(document));
    if (completed) {
        Log("[Config] completed missing keys from the defaults");
    }
    if (completed || !fromFile) {
        Save();
    }
}

bool ConfigManager::ReadBackup(json& document) {
    std::string reason;
    fs::path kept;
    const JsonFileState state = ReadBackupFile(configPath_, document, reason, kept);
    if (state != JsonFileState::kBroken) {
        return state == JsonFileState::kRead;
    }
    const fs::path backup = BackupPath(configPath_);
    if (kept.empty()) {
        LogFormat("[Config] {} {} and cannot be moved aside", PathText(backup), reason);
    } else {
        LogFormat("[Config] {} {}; kept as {}", PathText(backup), reason, PathText(kept));
    }
    // One problem is shown: the main file's when it was broken too, else the backup's.
    if (!loadProblem_) {
        loadProblem_ = ConfigLoadProblem{PathText(backup), reason, kept.empty() ? std::string() : PathText(kept)};
    }
    return false;
}

ConfigManager::Snapshot ConfigManager::GetSnapshot() const {
    return snapshot_.load(std::memory_order_acquire);
}

json ConfigManager::GetConfig() const {
    return *GetSnapshot();
}

void ConfigManager::Publish(json document) {
    PublishShared(MakeSnapshot(std::move(document)));
}

void ConfigManager::PublishShared(Snapshot snapshot) {
    snapshot_.store(std::move(snapshot), std::memory_order_release);
    version_.fetch_add(1, std::memory_order_release);
}

bool ConfigManager::CompareExchange(Snapshot& expected, json document) {
    if (!snapshot_.compare_exchange_strong(expected, MakeSnapshot(std::move(document)), std::memory_order_acq_rel)) {
        return false;
    }
    version_.fetch_add(1, std::memory_order_release);
    return true;
}

std::uint64_t ConfigManager::Version() const {
    return version_.load(std::memory_order_acquire);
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
    // The document, its objects along the path and the value itself must nest no deeper than the
    // loader accepts, or the next start would put the whole configuration aside.
    const auto pathLevels = static_cast<int>(std::min<std::size_t>(parts.size(), kMaxJsonDepth + 1));
    if (pathLevels > kMaxJsonDepth || JsonValueNestsDeeperThan(value, kMaxJsonDepth - pathLevels)) {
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
            json* stored = nullptr;
            if (parent->is_object()) {
                stored = &((*parent)[last] = value);
            } else if (parent->is_array()) {
                const std::optional<std::uint64_t> index = ParseArrayIndex(last);
                if (!index || *index >= parent->size()) {
                    return false;
                }
                stored = &((*parent)[static_cast<size_t>(*index)] = value);
            } else {
                return false;
            }
            // Only the stored value can lack keys: the rest of the document was complete.
            if (stored->is_object()) {
                const json* defaultValue = DefaultsAlongObjects(candidate, *defaults, parts);
                if (defaultValue != nullptr) {
                    FillMissingDefaults(*stored, *defaultValue);
                }
            }
        }
        if (path.empty()) {
            FillMissingDefaults(candidate, *defaults);
        }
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
        FillMissingDefaultsUnder(candidate, *defaults, patch);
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
    const auto hooks = ServiceHooks();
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
        if (!ReplaceWithBackup(temp, configPath_, replaceWithoutBackup_.load(), error, files_)) {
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
        if (AtomicWriteFile(path, text, error, files_)) {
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
    return SectionReader(*snapshot, section)(TextSetting{key, fallback});
}

std::int32_t ConfigManager::GetInt(std::string_view section, std::string_view key, std::int32_t fallback) const {
    const Snapshot snapshot = GetSnapshot();
    const json* value = FindMember(section, key, snapshot);
    if (value == nullptr) {
        return fallback;
    }
    const std::optional<std::int32_t> number = ConfigValueAsInt(*value);
    if (!number) {
        LogBadConfigValue(section, key, *value, "not a number", std::to_string(fallback));
        return fallback;
    }
    return *number;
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
    if (!value->is_number()) {
        LogBadConfigValue(section, key, *value, "not a number", fmt::format("{}", fallback));
        return fallback;
    }
    return value->get<float>();
}

bool ConfigManager::GetBool(std::string_view section, std::string_view key, bool fallback) const {
    const Snapshot snapshot = GetSnapshot();
    return SectionReader(*snapshot, section)(BoolSetting{key, fallback});
}

ConfigSubscription ConfigManager::ListenToSections(ConfigSections sections,
                                                   ConfigSectionListeners::Listener listener) const {
    return listeners_.Listen(std::move(sections), std::move(listener));
}

void ConfigManager::NotifySectionsChanged(ConfigSections changed) const {
    if (changed.empty()) {
        return;
    }
    const auto hooks = ServiceHooks();
    const bool elsewhere = hooks->isOnUiThread && !hooks->isOnUiThread();
    if (elsewhere && hooks->postToUi &&
        hooks->postToUi([this, changed] { listeners_.Notify(changed); })) {
        return;
    }
    listeners_.Notify(changed);
}

std::optional<json> ConfigManager::GetDefaultPatch(std::string_view section) const {
    const std::shared_ptr<const json> shared = defaults_;
    const json& defaults = *shared;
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
            if (other != defaults.end() && other->is_object() && other->contains(kEnabledKey)) {
                patch[name] = json{{kEnabledKey, (*other)[kEnabledKey]}};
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
