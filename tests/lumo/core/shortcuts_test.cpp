#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

struct ShortcutFixture : ::testing::Test {
    HeadlessWindow window;
    std::shared_ptr<Widget> field = std::make_shared<Widget>();
    std::vector<std::string> fired;
    std::shared_ptr<Shortcuts> shortcuts;

    void install(std::vector<ShortcutBinding> bindings, std::shared_ptr<Widget> wrapper = nullptr) {
        field->setFocusable(true);
        shortcuts = Shortcuts::create(field, std::move(bindings));
        window.setRootWidget(wrapper ? wrapper : shortcuts);
        field->requestFocus();
    }
    bool press(int key, int mods) {
        KeyEvent e(kEventKeyDown, key, mods);
        field->onEvent(e);
        return e.handled;
    }
};

TEST_F(ShortcutFixture, ModifiersMustMatchExactly) {
    install({{kKeyEscape, kModCtrl, [&] { return fired.push_back("ctrl-esc"), true; }, ""},
             {kKeyA, 0, [&] { return fired.push_back("a"), true; }, ""}});
    EXPECT_FALSE(press(kKeyEscape, 0));
    EXPECT_FALSE(press(kKeyA, kModShift));
    EXPECT_TRUE(press(kKeyEscape, kModCtrl));
    EXPECT_EQ(fired, (std::vector<std::string>{"ctrl-esc"}));
}

TEST_F(ShortcutFixture, FalseHandlerLetsTheNextBindingRunThenOnKey) {
    int keys = 0;
    install({{kKeyA, 0, [&] { return fired.push_back("first"), false; }, ""},
             {kKeyA, 0, [&] { return fired.push_back("second"), false; }, ""}});
    shortcuts->setOnKey([&](KeyEvent&) { ++keys; });
    press(kKeyA, 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(keys, 1);
}

TEST_F(ShortcutFixture, HandledKeysAndDisabledShortcutsRunNothing) {
    install({{kKeyA, 0, [&] { return fired.push_back("a"), true; }, ""}});
    field->setOnKey([](KeyEvent&) {});  // marks the event handled before it bubbles
    press(kKeyA, 0);
    EXPECT_TRUE(fired.empty());
    field->setOnKey(nullptr);
    WidgetTestApi(*shortcuts).setEnabled(false);
    press(kKeyA, 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ShortcutFixture, AKeyHandlerThatPassesTheKeyOnLeavesItToTheShortcuts) {
    install({{kKeyA, 0, [&] { return fired.push_back("a"), true; }, ""}});
    int seen = 0;
    field->setOnKey([&](KeyEvent& key) {
        ++seen;
        key.passedOn = key.keyCode == kKeyA;
    });
    EXPECT_TRUE(press(kKeyA, 0));
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    EXPECT_TRUE(press(kKeyZ, 0)) << "a key the handler keeps is handled there";
    EXPECT_EQ(fired.size(), 1u);
    field->setOnKey([](KeyEvent& key) { key.passedOn = true; });
    EXPECT_FALSE(press(kKeyZ, 0)) << "passed on and bound nowhere: nobody handled it";
    EXPECT_EQ(seen, 2);
}

TEST_F(ShortcutFixture, CommandsResolveThroughEnclosingScopes) {
    bool allowed = true;
    auto scope = std::make_shared<CommandScope>();
    scope->setCommand("save", {[&] { return fired.push_back("save"), true; }, [&] { return allowed; }});
    install({{kKeyA, kModCtrl, nullptr, "save"}, {kKeyZ, 0, nullptr, "missing"}}, scope);
    scope->setChild(shortcuts);
    window.setRootWidget(scope);
    field->requestFocus();
    EXPECT_TRUE(press(kKeyA, kModCtrl));
    allowed = false;
    EXPECT_FALSE(press(kKeyA, kModCtrl));
    EXPECT_FALSE(press(kKeyZ, 0));
    EXPECT_EQ(fired, (std::vector<std::string>{"save"}));
}

}  // namespace
}  // namespace lumo
