#include "settings/pages/device_sharing_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lumo/core/event.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/device_board.h"
#include "settings/pages/device_stats_test_support.h"
#include "settings/pages/page_routes.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

struct SharingPage {
    explicit SharingPage(bool enabled = true, json snapshot = nullptr) : f("/rerevire_dozez") {
        test::AddPageAssets(f.page.state.Writable());
        f.Config()["rerevire_dozez"]["enabled"] = enabled;
        if (!snapshot.is_null())
            f.page.state["rerevire_dozez_snapshot"] = snapshot;
        column = f.Column();
        BuildRerevireDozez(f.page, column);
    }
    std::vector<std::string> Texts(const std::shared_ptr<lumo::Widget>& root) const {
        std::vector<std::string> texts;
        for (const auto& t : All<lumo::Text>(root))
            texts.push_back(t->text());
        return texts;
    }
    std::shared_ptr<lumo::Button> Button(const std::string& label) const {
        for (const auto& b : All<lumo::Button>(column))
            if (b->label == label)
                return b;
        return nullptr;
    }
    // The peer list: the column holding the cards (the last column of the page).
    std::shared_ptr<lumo::Column> List() const {
        const auto refresh = Button("Refresh");
        const auto header = refresh->parent();
        const auto section = std::dynamic_pointer_cast<lumo::Column>(header->parent());
        return std::dynamic_pointer_cast<lumo::Column>(section->children.back());
    }
    std::shared_ptr<lumo::TextField> NameField() const { return All<lumo::TextField>(column).at(0); }
    void Snapshot(const json& message) {
        f.page.draft->listeners.at("rerevire_dozez_snapshot")(PassedOn{"rerevire_dozez_snapshot", message});
    }

    PageFixture f;
    std::shared_ptr<lumo::Column> column;
};

json SharingPeer(const std::string& id, json flags) {
    json peer = {{"device_id", id}, {"name", id + "-pc"}};
    peer.update(flags);
    return peer;
}

TEST(DeviceSharingPage, EachPeerStateHasItsStatusAndButtons) {
    const struct {
        json flags;
        const char* status;
        std::vector<std::string> buttons;
        bool enabled;
        std::optional<SettingsCommand> posted;  // what the first button posts, or nothing
    } rows[] = {
        {{{"incoming", true}, {"paired", true}, {"connected", true}},
         "Connected",
         {"Accept", "Reject"},
         true,
         NativeCommand{AnswerPairing{"p", "", true}}},
        {{{"connected", true}, {"paired", true}}, "Connected", {"Unpair"}, true, NativeCommand{UnpairDevice{"p"}}},
        {{{"paired", true}}, "Paired", {"Unpair"}, true, NativeCommand{UnpairDevice{"p"}}},
        {{{"pairing", true}, {"available", true}}, "Available", {"Waiting for approval"}, false, std::nullopt},
        // The asking side confirms the code too.
        {{{"pairing", true}, {"confirm", true}, {"available", true}, {"pairing_code", "031337"}},
         "Available",
         {"Accept", "Reject"},
         true,
         NativeCommand{AnswerPairing{"p", "031337", true}}},
        {{{"available", true}}, "Available", {"Pair"}, true, NativeCommand{PairDevice{"p"}}},
        {json::object(), "Offline", {"Pair"}, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SharingPage p(true, {{"peers", {SharingPeer("p", row.flags)}}});
        const auto list = p.List();
        ASSERT_EQ(list->children.size(), 1u) << row.flags;
        const auto texts = p.Texts(list);
        EXPECT_EQ(texts.at(0), "p-pc");
        EXPECT_EQ(texts.at(1), row.status) << row.flags;
        const auto buttons = All<lumo::Button>(list);
        std::vector<std::string> labels;
        for (const auto& b : buttons)
            labels.push_back(b->label);
        EXPECT_EQ(labels, row.buttons) << row.flags;
        EXPECT_EQ(buttons.at(0)->isEnabled(), row.enabled) << row.flags;
        if (!row.posted)
            continue;
        buttons.at(0)->interaction().onTap();
        ASSERT_FALSE(p.f.posted->empty());
        EXPECT_EQ(p.f.posted->back(), *row.posted);
    }
    SharingPage reject(true, {{"peers", {SharingPeer("q", {{"incoming", true}})}}});
    reject.Button("Reject")->interaction().onTap();
    EXPECT_EQ(reject.f.LastRequest<AnswerPairing>().accept, false);
    EXPECT_EQ(reject.f.LastRequest<AnswerPairing>().deviceId, "q");
}

TEST(DeviceSharingPage, AnIncomingRequestShowsTheCodeToCompare) {
    SharingPage p(true,
                  {{"peers",
                    {SharingPeer("p", {{"incoming", true}, {"pairing_code", "482913"}, {"fingerprint", "ab:cd:ef"}}),
                     SharingPeer("r", {{"pair_error", true}, {"available", true}}),
                     SharingPeer("s", {{"pair_busy", true}, {"available", true}})}}});
    const auto list = p.List();
    const auto first = p.Texts(list->children[0]);
    EXPECT_NE(std::find(first.begin(), first.end(), "Pairing code: 482913"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "Fingerprint: ab:cd:ef"), first.end());
    const auto second = p.Texts(list->children[1]);
    EXPECT_EQ(second.back(),
              "Pairing connection failed. Make sure both devices use the same version and can reach each other");
    EXPECT_EQ(p.Texts(list->children[2]).back(),
              "The other device is answering another pairing request: try again in a moment");
}

TEST(DeviceSharingPage, DisabledFeatureHidesPeersUntilSwitchedOn) {
    const json snapshot = {{"peers", {SharingPeer("p", {{"available", true}})}}};
    SharingPage p(false, snapshot);
    EXPECT_EQ(p.Texts(p.List()),
              std::vector<std::string>{"Enable Rerevire Dozez to start searching for nearby devices"});
    EXPECT_FALSE(p.Button("Refresh")->isEnabled());
    const auto switches = All<lumo::Switch>(p.column);
    ASSERT_EQ(switches.size(), 2u);
    const auto clipboard = switches[1];
    EXPECT_FALSE(clipboard->isEnabled());
    EXPECT_NE(p.Texts(p.column).end(), std::find(p.Texts(p.column).begin(), p.Texts(p.column).end(), "Sync clipboard"));

    switches[0]->onChanged(true);
    EXPECT_EQ(p.f.Config()["rerevire_dozez"]["enabled"], true);
    EXPECT_TRUE(p.Button("Refresh")->isEnabled());
    EXPECT_TRUE(clipboard->isEnabled());
    EXPECT_EQ(All<lumo::Button>(p.List()).at(0)->label, "Pair") << "the peers of the current snapshot, at once";
    EXPECT_EQ(p.f.Actions(), std::vector<std::string>{"draft_changed"});

    p.Button("Refresh")->interaction().onTap();
    EXPECT_EQ(p.f.Actions().back(), "get_rerevire_dozez");

    SharingPage searching(true, {{"peers", json::array()}});
    EXPECT_EQ(searching.Texts(searching.List()), std::vector<std::string>{"Searching for Quorv devices on the LAN"});
}

TEST(DeviceSharingPage, ClipboardRowIsFadedWhileTheFeatureIsOff) {
    SharingPage p(false);
    const auto clipboard = All<lumo::Switch>(p.column).at(1);
    std::shared_ptr<lumo::Widget> column = clipboard;
    while (column && column->boxStyle().opacity == 1.0f)
        column = column->parent();
    ASSERT_TRUE(column);
    EXPECT_EQ(column->boxStyle().opacity, 0.52f);
    All<lumo::Switch>(p.column).at(0)->onChanged(true);
    EXPECT_EQ(column->boxStyle().opacity, 1.0f);
}

TEST(DeviceSharingPage, NameFieldHasRoomForAComputersWholeName) {
    SharingPage p(true, {{"default_device_name", "DESKTOP-4F2K9QX"}, {"device_name", ""}});
    p.f.MeasureFixedWidth();
    p.f.Show(p.column);
    const auto field = p.NameField();
    // 15 code points of 8: 120 wide, with the field's own padding on either side.
    EXPECT_GE(field->frame().width, 15 * 8 + 2 * 12.0f) << "the placeholder is cut";
}

TEST(DeviceSharingPage, NameFieldWritesEachEditAndShowsTheDefaultName) {
    SharingPage p(true, {{"default_device_name", "DESKTOP-1"}, {"device_name", "Mine"}});
    const auto field = p.NameField();
    EXPECT_EQ(field->placeholder, "DESKTOP-1");
    EXPECT_EQ(field->semanticsRecord().label, "Device name");
    EXPECT_EQ(field->text, "");
    test::TypeInto(*field, "Of");
    test::TypeInto(*field, "Office");
    EXPECT_EQ(p.f.Config()["rerevire_dozez"]["device_name"], "Office");
    EXPECT_EQ(p.f.Actions(), (std::vector<std::string>{"draft_changed", "draft_changed"}));
    test::TypeInto(*field, "");
    EXPECT_EQ(p.f.Config()["rerevire_dozez"]["device_name"], "");

    EXPECT_EQ(ThisDeviceName(p.f.page, {{"device_name", "Mine"}}), "Mine");
    EXPECT_EQ(ThisDeviceName(p.f.page, {{"default_device_name", ""}, {"device_name", ""}}), "This computer");
    EXPECT_EQ(ThisDeviceName(p.f.page, json::object()), "This computer");
}

TEST(DeviceSharingPage, TheFirewallHintNamesTheProgramWhileNoDeviceIsHeard) {
    const std::string path = "C:\\Users\\me\\Downloads\\quorv.exe";
    struct Case {
        const char* name;
        bool enabled;
        json snapshot;
        bool shown;
    };
    const Case cases[] = {
        {"nothing heard for a while",
         true,
         {{"peers", json::array()}, {"firewall_hint", true}, {"program_path", path}},
         true},
        {"not yet", true, {{"peers", json::array()}, {"firewall_hint", false}, {"program_path", path}}, false},
        {"sharing off", false, {{"peers", json::array()}, {"firewall_hint", true}, {"program_path", path}}, false},
        {"a device is listed",
         true,
         {{"peers", {SharingPeer("a", {{"available", true}})}}, {"firewall_hint", true}, {"program_path", path}},
         false},
        {"an older snapshot without it", true, {{"peers", json::array()}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharingPage p(c.enabled, c.snapshot);
        const auto texts = p.Texts(p.column);
        const bool named = std::find(texts.begin(), texts.end(), path) != texts.end();
        const bool told = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("Windows Firewall") != std::string::npos;
        });
        EXPECT_EQ(named, c.shown);
        EXPECT_EQ(told, c.shown);
    }
}

// A service kept from starting by its identity file: the page names the file and why, on or off.
TEST(DeviceSharingPage, AnUnusableIdentityFileIsNamedWithItsReason) {
    const json problem = {{"file", "C:\\Users\\me\\AppData\\Roaming\\Quorv\\rerevire_dozez.json"},
                          {"reason", "is not valid JSON at line 2, column 1"}};
    const std::string told =
        "The device identity file C:\\Users\\me\\AppData\\Roaming\\Quorv\\rerevire_dozez.json cannot be read: it is "
        "not valid JSON at line 2, column 1. Rerevire Dozez stays off until the file is repaired or removed.";
    for (const bool enabled : {true, false}) {
        SharingPage p(enabled, {{"type", "rerevire_dozez_snapshot"}, {"peers", json::array()}, {"identity_problem", problem}});
        const auto texts = p.Texts(p.List());
        EXPECT_EQ(texts, std::vector<std::string>{told}) << enabled;
    }
    // A later snapshot of a running service lists the devices again.
    SharingPage p(true, {{"peers", json::array()}, {"identity_problem", problem}});
    p.Snapshot({{"peers", json::array()}});
    EXPECT_EQ(p.Texts(p.List()), std::vector<std::string>{"Searching for Quorv devices on the LAN"});
}

TEST(DeviceSharingPage, SnapshotsUpdateListAndPlaceholderButNotADraggedBoard) {
    const json first = {{"peers", {SharingPeer("a", {{"paired", true}})}},
                        {"layout_config", {{{"device_id", "a"}, {"x", 1}, {"y", 0}}}}};
    SharingPage p(true, first);
    EXPECT_EQ(p.NameField()->placeholder, "This computer");
    const auto board = All<DeviceBoard>(p.column).at(0);
    board->setFrame({board->frame().left, board->frame().top, 600, 330});
    lumo::MouseEvent press(lumo::kEventMouseDown, 528, 165, lumo::kButtonPrimary);
    board->onEvent(press);
    ASSERT_EQ(board->dragId, "a");

    json next = first;
    next["default_device_name"] = "DESKTOP-2";
    next["peers"].push_back(SharingPeer("b", {{"available", true}}));
    next["layout_config"][0]["x"] = -1;
    p.Snapshot(next);
    EXPECT_EQ(p.NameField()->placeholder, "DESKTOP-2");
    EXPECT_EQ(p.List()->children.size(), 2u);
    EXPECT_EQ(board->layout[0]["x"], 1) << "the board keeps the arrangement under the pointer";

    p.column.reset();  // the user left the page: the listener touches nothing
    p.Snapshot(first);
}

TEST(DeviceSharingPage, SubPathsGetTheGenericEditorAndTheRouterKnowsBothPages) {
    PageFixture f("/rerevire_dozez/enabled");
    test::AddPageAssets(f.page.state.Writable());
    auto column = f.Column();
    BuildRerevireDozez(f.page, column);
    EXPECT_TRUE(All<DeviceBoard>(column).empty());
    EXPECT_FALSE(f.page.draft->listeners.count("rerevire_dozez_snapshot"));
    const auto& pages = SettingsPageRouter().pages;
    EXPECT_TRUE(pages.count("rerevire_dozez"));
    EXPECT_TRUE(pages.count("input_stats"));
}

}  // namespace
}  // namespace quorv::settings

namespace quorv::settings {
namespace {

TEST(DeviceSharingPage, DraggingOnTheShownBoardPostsTheLayoutWithTheDraft) {
    test::PagesFixture f("/rerevire_dozez");
    f.Config()["rerevire_dozez"]["enabled"] = true;
    f.page.state["rerevire_dozez_snapshot"] = {{"type", "rerevire_dozez_snapshot"},
                                               {"peers", {SharingPeer("a", {{"paired", true}})}},
                                               {"layout_config", {{{"device_id", "a"}, {"x", 1}, {"y", 0}}}}};
    f.Show();
    const auto board = All<DeviceBoard>(f.root).at(0);
    ASSERT_GT(board->frame().width, 300);
    EXPECT_EQ(board->frame().height, 330);
    const DeviceNode peer = board->BuildNodes().at(1);
    const lumo::Point from = board->localToGlobal({(peer.rect.left + peer.rect.right) / 2, 165});
    const lumo::Point to = board->localToGlobal({board->frame().width * 0.2f, 165});
    f.window.dispatchMouseMove(from.x, from.y, 0);
    f.window.dispatchMouseDown(from.x, from.y, lumo::kButtonPrimary, 0);
    EXPECT_EQ(board->dragId, "a");
    f.window.dispatchMouseMove(to.x, to.y, lumo::kButtonPrimary);
    f.window.dispatchMouseMove(to.x, to.y + 400, lumo::kButtonPrimary);  // the pointer leaves the board
    f.window.dispatchMouseUp(to.x, to.y + 400, lumo::kButtonPrimary, 0);
    f.Frame();
    EXPECT_TRUE(board->dragId.empty());
    ASSERT_EQ(f.Actions(), std::vector<std::string>{"rerevire_dozez_update_layout"});
    ASSERT_EQ(f.Received().size(), 1u) << "the layout alone: the host takes the Draft before it";
    const json received = {
        {"layout", std::get<SetDeviceLayout>(std::get<NativeCommand>(f.Received()[0]).request).layout}};
    f.Settle();
    EXPECT_EQ(f.hostDraft["rerevire_dozez"]["enabled"], true) << "the unposted switch reached the host's copy";
    EXPECT_LT(received["layout"][0]["x"].get<double>(), 0) << "now left of this computer";

    f.Deliver({{"type", "rerevire_dozez_snapshot"},
               {"peers", {SharingPeer("a", {{"paired", true}}), SharingPeer("b", {{"incoming", true}})}},
               {"layout_config", received["layout"]}});
    EXPECT_EQ(All<lumo::Button>(f.root).size(), 4u) << "Refresh, Unpair, Accept and Reject";
}

}  // namespace
}  // namespace quorv::settings
