#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_shell.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

// The shell on a headless window with a stepped clock; the page area holds one wide button.
struct ShellWindow {
    explicit ShellWindow(json state = json::object(), const std::string& pendingError = "") {
        f.page.state = std::move(state);
        window.onSizeChanged(1240, 860);
        Build(pendingError);
    }
    void Build(const std::string& pendingError = "") {
        f.page.draft->listeners.clear();
        PageRouter router;
        router.pages["gesture"] = [this](const Page& page, const std::shared_ptr<lumo::Column>& column) {
            below = page.MakeButton("Below", [this] { ++belowTaps; });
            below->setHeight(700);
            column->addChild(below);
        };
        window.setRootWidget(BuildShell(f.page, pendingError, router));
        Frame();
    }
    void Frame() { window.renderFrame(nullptr); }
    void Step(double ms) {
        clock.advanceMs(ms);
        Frame();
    }
    void Notice(const json& message) {
        ApplyUpdate(*f.page.draft, ReadUpdate("notice", message));
        Frame();
    }
    void Remote(const json& message) {
        ApplyUpdate(*f.page.draft, ReadUpdate("remote_version_info", message));
        Frame();
    }
    // The texts of the toasts shown (entries not closing).
    std::vector<std::string> Toasts() const { return EntryTexts("settings-notice"); }
    std::vector<std::string> Banners() const { return EntryTexts("settings-update-float"); }
    std::shared_ptr<lumo::Widget> Entry(const std::string& label) const {
        for (const auto& overlay : All<lumo::Overlay>(window.root))
            for (const auto& entry : overlay->entries)
                if (!entry->closing && entry->content && entry->content->semanticsRecord().label == label)
                    return entry->content;
        return nullptr;
    }
    std::vector<std::string> EntryTexts(const std::string& label) const {
        std::vector<std::string> texts;
        if (const auto content = Entry(label))
            for (const auto& text : All<lumo::Text>(content))
                texts.push_back(text->text());
        return texts;
    }

    lumo::test::FakeFrameClock clock;
    PageFixture f;
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Button> below;
    int belowTaps = 0;
};

const std::string kCheck = "\xE2\x9C\x93";

TEST(Notices, ASecondNoticeReplacesTheFirstAndAnEmptyTextRemovesIt) {
    ShellWindow w;
    w.Notice({{"text", "one"}});
    EXPECT_EQ(w.Toasts(), (std::vector<std::string>{kCheck, "one"}));
    w.Notice({{"text", "two"}, {"error", true}});
    EXPECT_EQ(w.Toasts(), (std::vector<std::string>{"!", "two"}));
    std::size_t toasts = 0;
    for (const auto& overlay : All<lumo::Overlay>(w.window.root))
        for (const auto& entry : overlay->entries)
            toasts += entry->content && entry->content->semanticsRecord().label == "settings-notice";
    EXPECT_EQ(toasts, 1u) << "the first is gone at once";
    w.Notice({{"text", ""}});
    EXPECT_TRUE(w.Toasts().empty());
}

TEST(Notices, DurationsByKindAndByMessage) {
    struct DurationCase {
        json message;
        double ms;
    };
    const DurationCase cases[] = {
        {{{"text", "saved"}}, 2000},
        {{{"text", "failed"}, {"error", true}}, 5000},
        {{{"text", "quick"}, {"duration", 800.7}}, 800},
    };
    for (const DurationCase& c : cases) {
        ShellWindow w;
        w.Notice(c.message);
        w.Step(c.ms - 20);
        EXPECT_FALSE(w.Toasts().empty()) << c.message.dump();
        w.Step(40);
        EXPECT_TRUE(w.Toasts().empty()) << c.message.dump();
    }
}

TEST(Notices, AToastsTimeCountsFromTheFrameThatFirstDrawsIt) {
    // The first frame comes 1.5 s after the notice (a loaded machine): the toast still shows for its 2 s.
    ShellWindow w;
    ApplyUpdate(*w.f.page.draft, ReadUpdate("notice", json{{"text", "saved"}}));
    w.Step(1500);
    EXPECT_FALSE(w.Toasts().empty()) << "gone in the frame that first drew it";
    w.Step(1980);
    EXPECT_FALSE(w.Toasts().empty());
    w.Step(40);
    EXPECT_TRUE(w.Toasts().empty());
}

TEST(Notices, APendingErrorShowsRedAtTheBuild) {
    ShellWindow w(json::object(), "Cannot save");
    EXPECT_EQ(w.Toasts(), (std::vector<std::string>{"!", "Cannot save"}));
    const auto glyph = All<lumo::Text>(w.Entry("settings-notice"))[0];
    EXPECT_EQ(glyph->color().rgba, lumo::Color::fromRgb(0xEF4444));
}

TEST(Notices, AClickWhereTheToastIsDrawnReachesThePageBelow) {
    ShellWindow w;
    w.Notice({{"text", "a toast over the button"}});
    w.Step(200);
    const auto card = All<lumo::Text>(w.Entry("settings-notice")).back();
    const lumo::Point centre = card->localToGlobal({card->frame().width / 2, card->frame().height / 2});
    const float x = centre.x;
    const float y = centre.y;
    w.window.dispatchMouseDown(x, y, lumo::kButtonPrimary, 0);
    w.window.dispatchMouseUp(x, y, lumo::kButtonPrimary, 0);
    EXPECT_EQ(w.belowTaps, 1);
}

TEST(UpdateBanner, OnlyANewerVersionThatWasNotDismissed) {
    const json local = {{"version_info", {{"version", "1.2.0"}}}};
    for (const json& answer : {json{{"version", "1.2.0"}}, json{{"version", "1.1.9"}}, json{{"version", ""}},
                               json{{"version", "2.0"}, {"error", "offline"}}, json{{"version", "later"}}}) {
        ShellWindow w(local);
        w.Remote(answer);
        EXPECT_TRUE(w.Banners().empty()) << answer.dump();
    }
    ShellWindow w(local);
    w.Remote({{"version", "1.3.0"}, {"notes", "Faster"}});
    EXPECT_EQ(w.Banners(), (std::vector<std::string>{"New Version", "1.3.0", "Faster"}));
    const auto close = All<lumo::Button>(w.Entry("settings-update-float"));
    ASSERT_EQ(close.size(), 1u);
    close[0]->interaction().onTap();
    w.Step(400);
    EXPECT_TRUE(w.Banners().empty());
    EXPECT_TRUE(w.f.posted->empty()) << "closing posts nothing";
    w.f.page.state["remote_version_info"] = {{"version", "1.3.0"}};
    w.Build();
    EXPECT_TRUE(w.Banners().empty()) << "dismissed across rebuilds";
    w.Remote({{"version", "1.4.0"}});
    EXPECT_EQ(w.Banners().size(), 2u) << "another version shows again";
}

TEST(UpdateBanner, AClickOpensTheGeneralPageAtTheVersionCheck) {
    ShellWindow w(json{{"remote_version_info", {{"version", "9.0.0"}}}});
    const auto card = std::dynamic_pointer_cast<lumo::InteractionContainer>(w.Entry("settings-update-float"));
    ASSERT_TRUE(card) << "shown from the state at the build";
    card->interaction().onTap();
    EXPECT_EQ(w.f.posted->back(), SettingsCommand(NavigateTo{"/general", true}));
    w.Step(400);
    w.Build();
    EXPECT_TRUE(w.Banners().empty());
}

}  // namespace
}  // namespace quorv::settings
