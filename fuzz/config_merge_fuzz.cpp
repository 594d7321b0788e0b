// Fuzzes changes to the configuration: the input's first line is a dotted path, the rest a JSON
// value that is stored at that path and merged in as a patch. The document stays an object,
// complete with the defaults, whatever the change; refused changes publish nothing.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/config/config_paths.h"
#include "app/util/json_file.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using fuzz_support::Check;

const json& Defaults() {
    static const json defaults = json::parse(R"({"general": {"theme": "auto", "language": "auto"},
        "list": [1, 2, 3], "schedule": {"enabled": false, "tasks": []}})");
    return defaults;
}

quorv::ConfigManager& Config() {
    static quorv::ConfigManager* config = [] {
        const fs::path folder = fs::temp_directory_path() / ("quorv-merge-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        auto* manager = new quorv::ConfigManager();
        manager->LoadWithDefaults(folder, Defaults());
        return manager;
    }();
    return *config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::SilenceLog();
    quorv::ConfigManager& config = Config();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = text.find('\n');
    const std::string path(text.substr(0, lineEnd));
    const json value = quorv::ParseJsonText(lineEnd == std::string_view::npos ? "" : text.substr(lineEnd + 1));
    if (value.is_discarded())
        return 0;

    // Start each input from the defaults.
    Check(config.Set("", Defaults()));
    const auto before = config.GetSnapshot();

    if (config.Set(path, value)) {
        Check(config.Get(path) == value || value.is_object());
    } else {
        Check(config.GetSnapshot() == before);
    }
    Check(config.GetSnapshot()->is_object());

    const auto beforeMerge = config.GetSnapshot();
    if (config.Merge(value)) {
        Check(value.is_object());
        json completed = *config.GetSnapshot();
        Check(!quorv::FillMissingDefaults(completed, Defaults()));
    } else {
        Check(config.GetSnapshot() == beforeMerge);
    }
    Check(config.GetSnapshot()->is_object());
    return 0;
}
