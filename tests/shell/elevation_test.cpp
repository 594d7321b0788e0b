#include "shell/elevation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace quorv {
namespace {

class ElevationSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorv-elevation-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void WriteConfig(const std::string& text) {
        std::ofstream file(folder_ / kConfigFileName, std::ios::binary | std::ios::trunc);
        file << text;
    }

    std::filesystem::path folder_;
};

TEST_F(ElevationSettingTest, OnlyATrueBooleanAsksForElevation) {
    struct Case {
        const char* name;
        const char* config;  // null: no file
        bool expected;
    };
    const Case cases[] = {
        {"no configuration file", nullptr, false},
        {"switch on", R"({"general": {"startup_admin": true, "first_run": false}})", true},
        {"switch off", R"({"general": {"startup_admin": false}})", false},
        {"key missing", R"({"general": {}})", false},
        {"section missing", R"({"hotkeys": {"startup_admin": true}})", false},
        {"section of another type", R"({"general": [true]})", false},
        {"value of another type", R"({"general": {"startup_admin": "yes"}})", false},
        {"value 1 is not a boolean", R"({"general": {"startup_admin": 1}})", false},
        {"not JSON", R"({"general": {"startup_admin": true)", false},
        {"empty file", "", false},
        {"top level is an array", "[1, 2]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_ / kConfigFileName);
        if (c.config != nullptr) {
            WriteConfig(c.config);
        }
        EXPECT_EQ(ReadElevationSetting(folder_), c.expected);
    }
}

TEST_F(ElevationSettingTest, AFolderWhereTheFileShouldBeGivesFalse) {
    std::filesystem::create_directories(folder_ / kConfigFileName);
    EXPECT_FALSE(ReadElevationSetting(folder_));
    EXPECT_FALSE(ReadElevationSetting(folder_ / "missing"));
}

TEST(ElevatedRelaunchTest, TheRelaunchedCopyCarriesTheMarkerAndNeverRelaunches) {
    const std::wstring commandLines[] = {
        L"", L"--tray", L"\"C:\\Program Files\\x\" -a  ", L"\"unclosed quote", L"a\"b c\"d", L"x\t",
    };
    for (const std::wstring& commandLine : commandLines) {
        SCOPED_TRACE(std::string(commandLine.begin(), commandLine.end()));
        EXPECT_FALSE(HasElevatedRelaunchMarker(commandLine));
        const std::wstring relaunched = MakeElevatedRelaunchParameters(commandLine);
        EXPECT_EQ(relaunched.rfind(commandLine, 0), 0u) << "the original arguments come first, unchanged";
        EXPECT_TRUE(HasElevatedRelaunchMarker(relaunched));
        EXPECT_FALSE(ShouldRelaunchElevated(false, true, HasElevatedRelaunchMarker(relaunched)));
    }
}

TEST(ElevatedRelaunchTest, MarkerCountsOnlyAsAnArgumentOfItsOwn) {
    const std::wstring marker(kElevatedRelaunchMarker);
    EXPECT_TRUE(HasElevatedRelaunchMarker(marker));
    EXPECT_TRUE(HasElevatedRelaunchMarker(L"-a " + marker + L" -b"));
    EXPECT_FALSE(HasElevatedRelaunchMarker(marker + L"x"));
    EXPECT_FALSE(HasElevatedRelaunchMarker(L"x" + marker));
    EXPECT_FALSE(HasElevatedRelaunchMarker(L"\"" + marker + L"\""));
    EXPECT_FALSE(HasElevatedRelaunchMarker(L"\"a " + marker + L"\""));
}

TEST(ElevatedRelaunchTest, RelaunchDecision) {
    struct Case {
        bool elevated, asks, relaunchedCopy, expected;
    };
    const Case cases[] = {
        {false, true, false, true}, {true, true, false, false}, {false, false, false, false},
        {false, true, true, false}, {true, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShouldRelaunchElevated(c.elevated, c.asks, c.relaunchedCopy), c.expected)
            << c.elevated << c.asks << c.relaunchedCopy;
    }
}

}  // namespace
}  // namespace quorv
