// Fuzzes the configuration loader: the bytes become the configuration file of a data folder, which
// is loaded and completed from the shipped defaults; then dotted paths taken from the input and
// from the loaded document are read and written.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/config/config_paths.h"
#include "app/resources/resource_manager.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using fuzz_support::Check;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("quorv-config-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

const json& Defaults() {
    static const json defaults = [] {
        quorv::ResourceManager resources;
        resources.Load();
        const auto view = resources.Get("default_config.json");
        return view ? json::parse(view->text(), nullptr, false) : json::object();
    }();
    return defaults;
}

bool Addressable(const std::string& key) {
    return !key.empty() && key.find('.') == std::string::npos;
}

// Every member path of the document, one level into objects and arrays (keys holding "." cannot
// be addressed).
void ReadPathsOf(const quorv::ConfigManager& config, const json& document) {
    for (const auto& [section, value] : document.items()) {
        if (!Addressable(section))
            continue;
        Check(config.Get(section) == value);
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                if (Addressable(key))
                    Check(config.Get(section + "." + key) == member);
            }
        } else if (value.is_array() && !value.empty()) {
            Check(config.Get(section + ".0") == value[0]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::SilenceLog();
    const fs::path file = Folder() / quorv::ConfigManager::kFileName;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder(), ignored))
        fs::remove(entry.path(), ignored);  // files kept aside by the previous input
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    quorv::ConfigManager config;
    config.LoadWithDefaults(Folder(), Defaults());
    const auto snapshot = config.GetSnapshot();
    Check(snapshot->is_object());
    json again = *snapshot;
    Check(!quorv::FillMissingDefaults(again, Defaults()));  // loading completes the document
    Check(config.Get("") == *snapshot);
    ReadPathsOf(config, *snapshot);

    // The input's first line as a path: reading never throws, writing keeps the document whole.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string path(text.substr(0, std::min<std::size_t>(text.find('\n'), 256)));
    const auto value = config.Get(path);
    if (config.Set(path, json("fuzz"))) {
        Check(config.Get(path) == json("fuzz"));
    } else {
        Check(config.GetSnapshot() == snapshot);  // a refused write publishes nothing
    }
    Check(!value.has_value() || !path.empty() || *value == *snapshot);
    Check(config.GetSnapshot()->is_object());
    return 0;
}
