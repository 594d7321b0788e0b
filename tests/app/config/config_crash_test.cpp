// A process that saves the configuration is killed at random moments; whatever moment it dies in,
// the configuration file (or, after an interrupted swap, its ".bak" copy) holds one complete saved
// version, and the next start recovers it.
#include <gtest/gtest.h>

#include <random>

#include "app/config/config_manager.h"
#include "app/config/config_services.h"
#include "app/config/config_test_support.h"
#include "app/config/saving_child.h"
#include "app/config/temp_folder.h"
#include "app/util/json_file.h"

namespace quorv::testing {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Small enough to keep each save quick in the sanitizer build, large enough that a kill often
// lands while the file is being written.
json Defaults() {
    json defaults = SmallDefaults();
    defaults["padding"] = std::string(4 * 1024, 'p');
    return defaults;
}

// Every document the child writes is the defaults plus a save counter.
bool IsSavedVersion(const json& document, const json& defaults, std::int64_t& counter) {
    json expected = defaults;
    counter = 0;
    const auto general = document.find("general");
    if (general != document.end() && general->is_object() && general->contains("counter")) {
        if (!(*general)["counter"].is_number_integer())
            return false;
        counter = (*general)["counter"].get<std::int64_t>();
        expected["general"]["counter"] = counter;
    }
    return document == expected;
}

#ifdef _WIN32
constexpr int kKills = 10;  // each kill starts a new process (about 0.7 s under Wine)
#else
constexpr int kKills = 200;
#endif

}  // namespace

void SaveConfigUntilKilled(const fs::path& folder, const std::function<void()>& savedOne) {
    ConfigManager config;
    config.LoadWithDefaults(folder, Defaults());
    std::int64_t counter = config.Get("general.counter").value_or(json(0)).get<std::int64_t>();
    for (int i = 0; i < 1000000; ++i) {
        config.Set("general.counter", ++counter);
        config.Save();
        savedOne();
    }
}

TEST(ConfigCrashChild, SavesUntilKilled) {
    if (!RunAsSavingChildIfAsked())
        GTEST_SKIP() << "runs only as the child of ConfigCrashTest";
}

TEST(ConfigCrashTest, KilledSavesAlwaysLeaveAWholeVersion) {
    const json defaults = Defaults();
    ASSERT_TRUE(defaults.is_object());
    TempFolder folder;
    const fs::path file = folder / "config.json";
    std::mt19937 random(20261213);
    std::int64_t lastRecovered = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        auto child = StartSavingChild(folder.path());
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(child->WaitForSaves(1 + static_cast<int>(random() % 3))) << "kill " << kill;
        volatile unsigned spin = random() % 200000;  // a varying moment within the next save
        while (spin > 0) {
            spin = spin - 1;
        }
        child->Kill();

        json document;
        std::int64_t counter = 0;
        if (fs::exists(file)) {
            ASSERT_TRUE(ReadJsonFile(file, document)) << "kill " << kill << ": the file does not parse";
            ASSERT_TRUE(IsSavedVersion(document, defaults, counter)) << "kill " << kill;
        } else {
            ASSERT_TRUE(ReadJsonFile(BackupPath(file), document)) << "kill " << kill << ": neither file nor backup";
            ASSERT_TRUE(IsSavedVersion(document, defaults, counter)) << "kill " << kill;
        }
        EXPECT_GE(counter, lastRecovered) << "kill " << kill << ": an older version came back";
        lastRecovered = counter;
    }

    ConfigManager config;
    config.LoadWithDefaults(folder.path(), defaults);
    std::int64_t counter = 0;
    EXPECT_TRUE(IsSavedVersion(*config.GetSnapshot(), defaults, counter));
    EXPECT_GE(counter, lastRecovered);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(BackupPath(file)));
}

}  // namespace quorv::testing
