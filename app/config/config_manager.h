#pragma once
// The program's configuration: one JSON document with a section per feature, loaded from the
// data folder (falling back to the ".bak" copy, then to the embedded defaults), completed from the
// defaults, read on any thread from immutable snapshots, changed by publishing new snapshots, and
// written back safely on the UI thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_section_listeners.h"
#include "app/config/config_services.h"
#include "app/util/file_ops.h"

namespace quorv {

class ResourceManager;

// What the last load found wrong with the user's file (paths in UTF-8): which file, why it could not be
// used ("is not valid JSON at line 3, column 7") and where it was kept (empty when it could not be moved
// aside).
struct ConfigLoadProblem {
    std::string file;
    std::string reason;
    std::string keptAs;
};

class ConfigManager {
public:
    using Snapshot = std::shared_ptr<const nlohmann::json>;

    // Name of the configuration file in the data folder.
    static constexpr const char* kFileName = "config.json";

    // The store's file is written through `files` (the system's unless the owner hands others), which
    // outlive the store.
    explicit ConfigManager(FileOps& files = SystemFileOps());
    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

    // Replaces the hooks through which the store reaches the rest of the program (start-up, before the
    // load, once the services it names exist; tests).
    void SetServiceHooks(ConfigServiceHooks hooks);
    // The hooks in place; never null (all empty until set).
    std::shared_ptr<const ConfigServiceHooks> ServiceHooks() const;

    // Loads the configuration of the data folder (once, at start-up) with the defaults file of the
    // program's resources.
    void Load(const std::filesystem::path& dataFolder, const ResourceManager& resources);
    // The same with the given defaults document (tests, fuzzing).
    void LoadWithDefaults(const std::filesystem::path& dataFolder, const nlohmann::json& defaults);
    // The same with defaults parsed before, shared by every load (null or a document that is not an
    // object counts as an empty object).
    void LoadWithDefaults(const std::filesystem::path& dataFolder, std::shared_ptr<const nlohmann::json> defaults);
    // The parsed defaults file of the resources; an empty object when it is missing or broken. A text is
    // parsed once per process: the stores that load it share one read-only document.
    static std::shared_ptr<const nlohmann::json> EmbeddedDefaults(const ResourceManager& resources);

    Snapshot GetSnapshot() const;
    // Counts the snapshots published so far; a reader that caches what it derived from one
    // snapshot reads again when this has changed (it changes after the new snapshot is visible).
    std::uint64_t Version() const;
    nlohmann::json GetConfig() const;
    // The value at a dotted path (the whole document for the empty path); nothing for an invalid
    // path or one that leads nowhere.
    std::optional<nlohmann::json> Get(std::string_view path) const;
    // Stores a value at a dotted path whose parent exists (arrays never grow); the empty path takes
    // an object as the whole document. Does not write the file.
    bool Set(std::string_view path, const nlohmann::json& value);
    // {section: {key: value}} merged in, then saved; true when the save was written or queued.
    bool SetBool(std::string_view section, std::string_view key, bool value);
    // A JSON Merge Patch (null removes, and the default comes back). Does not write the file. A
    // patch that is not an object is refused (false, logged): it would replace the whole document.
    bool Merge(const nlohmann::json& patch);
    // Writes the file; off the UI thread it is queued there when possible. True when the file was
    // written (or the save was queued). Never throws.
    bool Save();
    bool ExportTo(const std::filesystem::path& path);
    bool ImportFrom(const std::filesystem::path& path);

    // Typed reads of section.key with the caller's default for a missing section or key. A value of
    // another type reads as the default too and is logged once (again when it changes); never throw.
    // A feature reads its section through its schema definition (config_schema.h) instead, which
    // also owns the default and the range.
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
    std::int32_t GetInt(std::string_view section, std::string_view key, std::int32_t fallback) const;
    bool GetBool(std::string_view section, std::string_view key, bool fallback) const;
    // Numbers convert and a boolean reads as 0 or 1.
    float GetFloat(std::string_view section, std::string_view key, float fallback) const;

    // The patch that resets one section (the general section also resets the other features'
    // on/off switches); nothing for a section the defaults lack.
    std::optional<nlohmann::json> GetDefaultPatch(std::string_view section) const;

    // `listener` hears of every change of one of `sections` that NotifySectionsChanged reports, on the
    // UI thread, while the subscription lives (which the store outlives). Listening changes nothing.
    [[nodiscard]] ConfigSubscription ListenToSections(ConfigSections sections,
                                                      ConfigSectionListeners::Listener listener) const;
    // Tells the listeners of the changed sections: here on the UI thread (or when the hooks name no
    // UI thread), else posted there (and here when it cannot be posted).
    void NotifySectionsChanged(ConfigSections changed) const;

    // Set by a load that found the user's file unusable, or (the file broken or missing) its backup copy.
    // Start-up only (not guarded).
    const std::optional<ConfigLoadProblem>& LoadProblem() const { return loadProblem_; }

    std::filesystem::path ConfigPath() const;
    std::filesystem::path DataFolder() const;

private:
    void Publish(nlohmann::json document);
    void PublishShared(Snapshot snapshot);
    bool CompareExchange(Snapshot& expected, nlohmann::json document);
    // Save's work; true when the file was written (or the save was queued to the UI thread).
    bool SaveOrQueue();
    bool SaveHere();
    // Load's fallback: the backup copy into document. One that does not read is kept aside (ReadBackupFile),
    // logged and, unless the main file was already found broken, recorded as the load problem.
    bool ReadBackup(nlohmann::json& document);
    void RecordReport(const char* name, std::string detail) const;
    const nlohmann::json* FindMember(std::string_view section, std::string_view key, const Snapshot& snapshot) const;

    FileOps& files_;
    std::filesystem::path dataFolder_;
    std::filesystem::path configPath_;
    std::atomic<bool> replaceWithoutBackup_{false};
    std::mutex saveMutex_;
    std::atomic<Snapshot> snapshot_;
    std::atomic<std::uint64_t> version_{0};
    std::atomic<std::shared_ptr<const ConfigServiceHooks>> hooks_;
    std::shared_ptr<const nlohmann::json> defaults_;
    std::optional<ConfigLoadProblem> loadProblem_;
    mutable ConfigSectionListeners listeners_;
};

}  // namespace quorv
