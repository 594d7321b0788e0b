#include "overlays/exclude/exclude_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorv {
namespace {

ActionContext Target(const wchar_t* title, const wchar_t* process, const wchar_t* path, const wchar_t* cls) {
    ActionContext target;
    target.windowTitle = title;
    target.processName = process;
    target.processPath = path;
    target.windowClass = cls;
    return target;
}

TEST(ExcludeTargetLines, NamesTheTargetByTitleThenProcessThenUnknown) {
    struct Case {
        ActionContext target;
        std::string name;
        std::string path;
    };
    const std::vector<Case> cases{
        {Target(L"Notes - Editor", L"notepad.exe", L"C:\\Windows\\notepad.exe", L"Notepad"), "Notes - Editor",
         "C:\\Windows\\notepad.exe"},
        {Target(L"", L"notepad.exe", L"", L"Notepad"), "notepad.exe", "Process path unavailable"},
        {Target(L"", L"", L"", L""), "Unknown window", "Process path unavailable"},
        {Target(L"\u00e9t\u00e9", L"", L"C:\\x.exe", L""), "\xc3\xa9t\xc3\xa9", "C:\\x.exe"},
    };
    for (const Case& c : cases) {
        const ExcludeTargetLines lines = DescribeExcludeTarget(c.target, nullptr);
        EXPECT_EQ(lines.name, c.name);
        EXPECT_EQ(lines.path, c.path);
    }
    const ExcludeTextSource german = [](const std::string& key, const std::string&) { return "<" + key + ">"; };
    EXPECT_EQ(DescribeExcludeTarget(Target(L"", L"", L"", L""), german).name,
              "<settings.global_block.dialog_unknown_window>");
}

TEST(ExcludeOptionState, AnEmptyValueDisablesItsChoice) {
    const ActionContext target = Target(L"", L"notepad.exe", L"", L"Notepad");
    const ExcludeOptionState process = MakeExcludeOptionState(kExcludeChoices[0], target, nullptr);
    EXPECT_TRUE(process.enabled);
    EXPECT_EQ(process.valueLine, "notepad.exe");
    EXPECT_EQ(process.accessibilityLabel, "By process notepad.exe");
    EXPECT_EQ(process.labelColor, 0u);

    const ExcludeOptionState title = MakeExcludeOptionState(kExcludeChoices[1], target, nullptr);
    EXPECT_FALSE(title.enabled);
    EXPECT_EQ(title.valueLine, "Unavailable");
    EXPECT_EQ(title.accessibilityLabel, "By window title ");
    EXPECT_EQ(title.labelColor, 1u);

    EXPECT_EQ(MakeExcludeOptionState(kExcludeChoices[2], target, nullptr).valueLine, "Notepad");
}

TEST(ExcludeDialogSize, FitsTheWorkAreaAndNeverDropsBelowOne) {
    struct Case {
        int right, bottom;
        float scale;
        float width, height;
        int pixelWidth, pixelHeight, left, top;
    };
    const std::vector<Case> cases{
        {1920, 1040, 1.0f, 668, 492, 668, 492, 626, 274},
        {1920, 1040, 1.5f, 668, 492, 1002, 738, 459, 151},
        {500, 300, 1.0f, 500, 300, 500, 300, 0, 0},
        {501, 301, 2.0f, 250.5f, 150.5f, 501, 301, 0, 0},
        {30, 20, 1.0f, 30, 20, 30, 20, 0, 0},
        {0, 0, 1.0f, 1, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const ExcludeDialogSize size = FitExcludeDialog(0, 0, c.right, c.bottom, c.scale);
        EXPECT_FLOAT_EQ(size.width, c.width) << c.right;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.bottom;
        EXPECT_EQ(size.pixelWidth, c.pixelWidth);
        EXPECT_EQ(size.pixelHeight, c.pixelHeight);
        EXPECT_EQ(size.left, c.left);
        EXPECT_EQ(size.top, c.top);
        EXPECT_GE(size.cardWidth, 1.0f);
        EXPECT_GE(size.cardHeight, 1.0f);
        EXPECT_GE(size.contentHeight, 1.0f);
    }
    const ExcludeDialogSize full = KeepExcludeDialog(668, 492);
    EXPECT_FLOAT_EQ(full.cardWidth, 620);
    EXPECT_FLOAT_EQ(full.cardHeight, 444);
    EXPECT_FLOAT_EQ(full.contentHeight, 398);
    // Centred on a work area that does not start at the origin.
    const ExcludeDialogSize offset = FitExcludeDialog(-1920, 40, 0, 1080, 1.0f);
    EXPECT_EQ(offset.left, -1920 + (1920 - 668) / 2);
    EXPECT_EQ(offset.top, 40 + (1040 - 492) / 2);
}

// A configuration store in memory whose save can be made to fail.
struct FakeStore {
    nlohmann::json config = {{"global", {{"exclude", {{{"type", "process"}, {"value", "game.exe"}}}}}}};
    nlohmann::json file = config;
    bool saveFails = false;
    int applied = 0;
    int settingsApplied = 0;
    std::vector<std::string> tips;

    ExclusionRuleHost Host() {
        ExclusionRuleHost host;
        host.store.snapshot = [this] { return config; };
        host.store.merge = [this](const nlohmann::json& patch) { config.merge_patch(patch); };
        host.store.save = [this] {
            if (saveFails) {
                return false;
            }
            file = config;
            return true;
        };
        host.store.restore = [this](const nlohmann::json& whole) { config = whole; };
        host.store.applyToServices = [this](const nlohmann::json&) { ++applied; };
        host.store.applySettings = [this] { ++settingsApplied; };
        host.showTip = [this](const std::string& text) { tips.push_back(text); };
        return host;
    }
};

TEST(WriteExclusionRule, AddsARuleOnceAndShowsTheTipEachTime) {
    FakeStore store;
    const ActionContext notepad = Target(L"Notes", L"notepad.exe", L"C:\\Windows\\notepad.exe", L"Notepad");
    ASSERT_TRUE(WriteExclusionRule(notepad, "process", store.Host()));
    const nlohmann::json expected = {{{"type", "process"}, {"value", "game.exe"}},
                                     {{"type", "process"}, {"value", "notepad.exe"}}};
    EXPECT_EQ(store.file["global"]["exclude"], expected);
    EXPECT_EQ(store.applied, 1);
    EXPECT_EQ(store.settingsApplied, 1);
    ASSERT_EQ(store.tips.size(), 1u);
    EXPECT_EQ(store.tips[0], "Excluded Process: notepad.exe");

    // The same rule in other case: nothing changes and nothing is applied, but the tip shows.
    const ActionContext shouting = Target(L"NOTES", L"NOTEPAD.EXE", L"", L"");
    ASSERT_TRUE(WriteExclusionRule(shouting, "PROCESS", store.Host()));
    EXPECT_EQ(store.file["global"]["exclude"], expected);
    EXPECT_EQ(store.config, store.file);
    EXPECT_EQ(store.applied, 1);
    EXPECT_EQ(store.settingsApplied, 1);
    ASSERT_EQ(store.tips.size(), 2u);
    EXPECT_EQ(store.tips[1], "Excluded Process: NOTEPAD.EXE");
}

TEST(WriteExclusionRule, AFailedSaveKeepsTheOldConfigurationAndSaysSo) {
    FakeStore store;
    store.saveFails = true;
    const nlohmann::json before = store.config;
    EXPECT_FALSE(WriteExclusionRule(Target(L"Notes", L"notepad.exe", L"", L"Notepad"), "class", store.Host()));
    EXPECT_EQ(store.config, before);
    EXPECT_EQ(store.applied, 0);
    EXPECT_EQ(store.settingsApplied, 0);
    ASSERT_EQ(store.tips.size(), 1u);
    EXPECT_EQ(store.tips[0], "Failed to exclude Class: Notepad");
}

TEST(WriteExclusionRule, RefusesWhatItCannotWrite) {
    FakeStore store;
    EXPECT_FALSE(WriteExclusionRule(Target(L"", L"notepad.exe", L"", L""), "window", store.Host()));
    EXPECT_FALSE(WriteExclusionRule(Target(L"Notes", L"notepad.exe", L"", L""), "folder", store.Host()));
    store.config = nlohmann::json::array();
    EXPECT_FALSE(WriteExclusionRule(Target(L"Notes", L"notepad.exe", L"", L""), "process", store.Host()));
    EXPECT_EQ(store.applied, 0);
    EXPECT_EQ(store.tips.size(), 3u);

    // A missing or mistyped list becomes a list of the new rule.
    store.config = {{"global", {{"exclude", "oops"}}}};
    ASSERT_TRUE(WriteExclusionRule(Target(L"Notes", L"", L"", L""), "window", store.Host()));
    EXPECT_EQ(store.file["global"]["exclude"], nlohmann::json::parse(R"([{"type":"window","value":"Notes"}])"));
}

TEST(WriteExclusionRule, BracesInTheValueShowUnchangedInTheTip) {
    FakeStore store;
    ASSERT_TRUE(WriteExclusionRule(Target(L"50% {off}", L"", L"", L""), "window", store.Host()));
    ASSERT_EQ(store.tips.size(), 1u);
    EXPECT_EQ(store.tips[0], "Excluded Window: 50% {off}");
    // A translated text whose placeholder is broken still carries the value.
    ExclusionRuleHost host = store.Host();
    host.text = [](const std::string&, const std::string&) { return std::string("Done {0"); };
    ASSERT_TRUE(WriteExclusionRule(Target(L"{}", L"", L"", L""), "window", host));
    EXPECT_NE(store.tips.back().find("Window: {}"), std::string::npos);
}

}  // namespace
}  // namespace quorv
