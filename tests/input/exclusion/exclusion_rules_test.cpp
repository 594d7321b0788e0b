#include "input/exclusion/exclusion_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/exclusion/fake_desktop.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::FakeDesktop;
using testing::FakeWindow;

const WindowHandle kEditor = FakeDesktop::Handle(1);
const WindowHandle kGame = FakeDesktop::Handle(2);
const WindowHandle kOwnOverlay = FakeDesktop::Handle(3);
const WindowHandle kOwnChild = FakeDesktop::Handle(4);
const WindowHandle kVideo = FakeDesktop::Handle(5);
const WindowHandle kUnknown = FakeDesktop::Handle(99);

class ExclusionRulesTest : public ::testing::Test {
protected:
    ExclusionRulesTest() {
        desktop_.windows[kEditor] = {L"C:\\Tools\\Editor.exe", L"notes.txt - Editor", L"EditorFrame"};
        desktop_.windows[kGame] = {L"D:\\Games\\CSTRIKE.EXE", L"Counter", L"Valve001", 200, true};
        desktop_.windows[kOwnOverlay] = {L"C:\\Quorv\\quorv.exe", L"", L"Quorv_Overlay", FakeDesktop::kOwnProcessId,
                                         true};
        desktop_.windows[kOwnChild] = {L"C:\\Quorv\\quorv.exe", L"", L"Quorv_Child", 0, true, kOwnOverlay};
        desktop_.windows[kVideo] = {L"C:\\Apps\\player.exe", L"Holiday - Player", L"PlayerWindow", 300, true};
    }

    static json Config(const char* global) { return json{{"global", json::parse(global)}}; }

    FakeDesktop desktop_;
};

TEST_F(ExclusionRulesTest, ExcludeListMatchesProcessTitleAndClassRules) {
    const json rules = Config(R"({"exclude": [{"type": "process", "value": "cstrike.exe"},
                                             {"type": "window", "value": "NOTES"},
                                             {"type": "class", "value": "playerwindow"}]})");
    struct Case {
        const char* name;
        json config;
        WindowHandle window;
        bool excluded;
    };
    const Case cases[] = {
        {"process file name", rules, kGame, true},
        {"title part", rules, kEditor, true},
        {"class name", rules, kVideo, true},
        {"no rule fits", rules, kOwnOverlay, false},
        {"unknown window", rules, kUnknown, false},
        {"null window", rules, nullptr, false},
        {"no global section", json{{"other", 1}}, kGame, false},
        {"global not an object", json{{"global", json::array()}}, kGame, false},
        {"exclude not an array", Config(R"({"exclude": {"type": "process", "value": "cstrike.exe"}})"), kGame, false},
        {"configuration not an object", json::array(), kGame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = desktop_.ProcessImagePath(c.window);
        EXPECT_EQ(MatchesExcludeList(c.config, c.window, path, desktop_), c.excluded);
    }
}

TEST_F(ExclusionRulesTest, FullscreenBlocksUnlessOwnAllowedOrSwitchedOff) {
    struct Case {
        const char* name;
        json config;
        WindowHandle foreground;
        bool blocked;
    };
    const Case cases[] = {
        {"full-screen foreign window", Config(R"({"ignore_fullscreen": true})"), kGame, true},
        {"option missing counts as on", Config(R"({})"), kGame, true},
        {"no global section counts as on", json::object(), kGame, true},
        {"option of another type counts as on", Config(R"({"ignore_fullscreen": 0})"), kGame, true},
        {"option off", Config(R"({"ignore_fullscreen": false,
                                   "fullscreen_allow": []})"),
         kGame, false},
        {"not full screen", Config(R"({"ignore_fullscreen": true})"), kEditor, false},
        {"own full-screen window", Config(R"({"ignore_fullscreen": true})"), kOwnOverlay, false},
        {"child of an own window", Config(R"({"ignore_fullscreen": true})"), kOwnChild, false},
        {"allowed by class", Config(R"({"fullscreen_allow": [{"type": "class", "value": "valve001"}]})"), kGame, false},
        {"allowed by title", Config(R"({"fullscreen_allow": [{"type": "window", "value": "holiday"}]})"), kVideo,
         false},
        {"allow list of another window", Config(R"({"fullscreen_allow": [{"type": "window", "value": "holiday"}]})"),
         kGame, true},
        {"allow list not an array", Config(R"({"fullscreen_allow": "player.exe"})"), kVideo, true},
        {"no foreground window", Config(R"({"ignore_fullscreen": true})"), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFullscreenBlocked(c.config, c.foreground, desktop_), c.blocked);
    }
}

TEST_F(ExclusionRulesTest, ExclusionAndFullscreenCombine) {
    const json config = Config(R"({"exclude": [{"type": "class", "value": "quorv_overlay"},
                                               {"type": "process", "value": "editor.exe"},
                                               {"type": "process", "value": "player.exe"}],
                                   "fullscreen_allow": [{"type": "process", "value": "player.exe"}]})");
    auto snapshot = std::make_shared<const json>(config);
    ExclusionCache cache(desktop_);
    struct Case {
        const char* name;
        WindowHandle target;
        WindowHandle foreground;
        bool excluded;
    };
    const Case cases[] = {
        {"nothing in front", nullptr, nullptr, false},
        {"own full-screen window matched by a rule", kOwnOverlay, kOwnOverlay, true},
        {"allowed full screen but in the exclude list", kVideo, kVideo, true},
        {"pointing at an excluded background window", kEditor, nullptr, true},
        {"full-screen foreground blocks wherever the pointer is", nullptr, kGame, true},
        {"plain full-screen game", kGame, kGame, true},
        {"own full-screen window under a plain pointer target", kUnknown, kOwnChild, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache.IsExcluded(c.target, c.foreground, snapshot), c.excluded);
    }
}

TEST_F(ExclusionRulesTest, CacheAnswersAgainWithin150MsAndReadsAt151) {
    auto snapshot = std::make_shared<const json>(Config(R"({"exclude": [{"type": "window", "value": "secret"}]})"));
    ExclusionCache cache(desktop_);

    // The first call evaluates, even for null windows.
    EXPECT_FALSE(cache.IsExcluded(nullptr, nullptr, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 1);

    desktop_.tick = 5000;
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 2);

    // The title changes; within 150 ms the cached answer stands.
    desktop_.windows[kEditor].title = L"Secret plans - Editor";
    desktop_.tick = 5150;
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 2);

    desktop_.tick = 5151;
    EXPECT_TRUE(cache.IsExcluded(kEditor, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 3);

    // A new configuration snapshot is read at once.
    desktop_.tick = 5160;
    snapshot = std::make_shared<const json>(Config(R"({"exclude": []})"));
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 4);

    // So is another target or another foreground window.
    desktop_.tick = 5170;
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 4);
    EXPECT_TRUE(cache.IsExcluded(kEditor, kGame, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 5);
    EXPECT_FALSE(cache.IsExcluded(kVideo, kEditor, snapshot));
    EXPECT_EQ(desktop_.imagePathReads, 6);
}

TEST_F(ExclusionRulesTest, PlainMovesReuseTheAnswerUntilAWindowOrTheConfigurationChanges) {
    using Reuse = ExclusionCache::Reuse;
    auto snapshot = std::make_shared<const json>(Config(R"({"exclude": [{"type": "window", "value": "secret"}]})"));
    ExclusionCache cache(desktop_);
    desktop_.tick = 1000;
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot, Reuse::UntilChange)) << "nothing known: evaluated";
    EXPECT_EQ(desktop_.imagePathReads, 1);

    desktop_.windows[kEditor].title = L"Secret plans - Editor";
    desktop_.tick = 60'000;
    EXPECT_FALSE(cache.IsExcluded(kEditor, kEditor, snapshot, Reuse::UntilChange)) << "old, but nothing changed";
    EXPECT_EQ(desktop_.imagePathReads, 1);
    EXPECT_TRUE(cache.IsExcluded(kEditor, kEditor, snapshot)) << "a button event reads the title again";
    EXPECT_EQ(desktop_.imagePathReads, 2);

    EXPECT_TRUE(cache.IsExcluded(kEditor, kGame, snapshot, Reuse::UntilChange)) << "another foreground window";
    EXPECT_EQ(desktop_.imagePathReads, 3);
    snapshot = std::make_shared<const json>(Config(R"({"exclude": []})"));
    EXPECT_TRUE(cache.IsExcluded(kEditor, kGame, snapshot, Reuse::UntilChange)) << "another configuration";
    EXPECT_EQ(desktop_.imagePathReads, 4);
}

}  // namespace
}  // namespace quorv
