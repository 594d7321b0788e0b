// The configuration store's costs on the shipped defaults (about 31 KB): loading as start-up does,
// loading and completing with the defaults parsed beforehand, one dotted-path write, one merge patch,
// one save. BM_BareParse parses the text of the same file with the JSON library alone, so each figure
// reads as a multiple of a plain parse.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/resources/resource_manager.h"
#include "bench/quiet_log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The program's resources, unpacked once.
const quorv::ResourceManager& Resources() {
    static const quorv::ResourceManager* resources = [] {
        quorv_bench::SilenceLog();
        auto* loaded = new quorv::ResourceManager();
        loaded->Load();
        return loaded;
    }();
    return *resources;
}

std::string DefaultsText() {
    const auto view = Resources().Get("default_config.json");
    return view ? std::string(view->text()) : std::string("{}");
}

// The complete default configuration as the store writes it.
std::string FileText() {
    return json::parse(DefaultsText()).dump(4);
}

// A data folder holding the complete default configuration.
struct Folder {
    Folder() : path(fs::temp_directory_path() / "quorv-config-bench") {
        fs::create_directories(path);
        std::ofstream(path / quorv::ConfigManager::kFileName, std::ios::binary) << FileText();
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The reference: the text of the file the loads below read, parsed from memory.
void BM_BareParse(benchmark::State& state) {
    const std::string text = FileText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(json::parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse);

// Reads and parses the file and completes it from the defaults (parsed once, before the loop).
void BM_LoadAndComplete(benchmark::State& state) {
    Folder folder;
    const auto defaults = quorv::ConfigManager::EmbeddedDefaults(Resources());
    for (auto _ : state) {
        quorv::ConfigManager config;
        config.LoadWithDefaults(folder.path, defaults);
        benchmark::DoNotOptimize(config.GetSnapshot());
    }
}
BENCHMARK(BM_LoadAndComplete);

// What a load through the resources costs: the defaults taken from the resources (parsed at the process's
// first load, shared by the later ones), the file read, parsed and completed.
void BM_Load(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        quorv::ConfigManager config;
        config.Load(folder.path, Resources());
        benchmark::DoNotOptimize(config.GetSnapshot());
    }
}
BENCHMARK(BM_Load);

void BM_Set(benchmark::State& state) {
    Folder folder;
    quorv::ConfigManager config;
    config.Load(folder.path, Resources());
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        benchmark::DoNotOptimize(config.Set("general.theme", dark ? "dark" : "light"));
    }
}
BENCHMARK(BM_Set);

void BM_Merge(benchmark::State& state) {
    Folder folder;
    quorv::ConfigManager config;
    config.Load(folder.path, Resources());
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        config.Merge(json{{"general", {{"theme", dark ? "dark" : "light"}}}});
    }
}
BENCHMARK(BM_Merge);

// Serialise, write the temporary file, swap it in with the backup step.
void BM_Save(benchmark::State& state) {
    Folder folder;
    quorv::ConfigManager config;
    config.Load(folder.path, Resources());
    for (auto _ : state) {
        config.Save();
    }
}
BENCHMARK(BM_Save);

}  // namespace
