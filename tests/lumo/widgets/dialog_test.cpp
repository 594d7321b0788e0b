#include "lumo/widgets/dialog.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/logging.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

TEST(DialogTest, WithoutAnOverlayTheLineIsPrintedOnceAndNothingIsBuilt) {
    auto loose = std::make_shared<Widget>();
    int builds = 0;
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    spdlog::logger* app = getLogger("app");
    app->sinks().push_back(sink);
    testing::internal::CaptureStderr();
    auto entry = showDialog(loose.get(), [&] {
        ++builds;
        return std::make_shared<Widget>();
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(err, "showDialog: No Overlay found in context!\n");
    app->sinks().pop_back();
    const auto logged = sink->last_raw();
    ASSERT_EQ(logged.size(), 1u) << "the same line goes to the app log, where a windowed program keeps it";
    EXPECT_EQ(std::string(logged[0].payload.begin(), logged[0].payload.end()),
              "showDialog: No Overlay found in context!");
}

TEST(DialogTest, DialogsStackOverADimmingBarrierAndTheBarrierClosesThem) {
    test::FakeFrameClock clock;
    HeadlessWindow window;
    window.onSizeChanged(400, 300);
    auto button = std::make_shared<Widget>();
    auto page = Stack::create({button});
    auto overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
    window.setRootWidget(overlay);
    window.renderFrame(nullptr);

    std::shared_ptr<Dialog> card;
    auto first = showDialog(button.get(), [&] {
        card = Dialog::create(nullptr);
        card->setSize(100, 60);
        return card;
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->backdropBlur, 2.0f);
    EXPECT_TRUE(first->animated);
    EXPECT_EQ(first->transitionKind, kTransitionScale);
    EXPECT_EQ(first->transitionTarget.lock(), card);
    auto barrier = std::dynamic_pointer_cast<ModalBarrier>(first->fadeTarget.lock());
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->boxStyle().decoration.background, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(overlay->entries.size(), 2u);
    clock.advanceMs(150);
    window.renderFrame(nullptr);
    EXPECT_EQ(barrier->boxStyle().opacity, 1.0f);
    // The card is centred.
    const Point c = card->localToGlobal({0, 0});
    EXPECT_EQ(c.x, 150.0f);
    EXPECT_EQ(c.y, 120.0f);
    EXPECT_EQ(card->boxStyle().decoration.cornerRadii[0], 4.0f);
    EXPECT_EQ(card->layoutBox().padding(LayoutEdge::All).value, 24.0f);

    // A second dialog blurs everything below it, the first dialog included.
    auto second = showDialog(button.get(), [] {
        auto d = Dialog::create(nullptr);
        d->setSize(50, 50);
        return d;
    });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(overlay->entries.size(), 3u);
    test::WidgetRecorder canvas;
    overlay->paint(&canvas);
    ASSERT_EQ(second->backdropKey.size(), 2u);
    EXPECT_EQ(second->backdropKey[1].widgetId, first->content->id());
    clock.advanceMs(150);
    window.renderFrame(nullptr);

    // A click inside the top card does nothing; on the dimmed area it closes the top dialog.
    window.dispatchMouseDown(200, 150, kButtonPrimary, 0);
    window.dispatchMouseUp(200, 150, kButtonPrimary, 0);
    EXPECT_FALSE(second->closing);
    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);
    window.dispatchMouseUp(10, 10, kButtonPrimary, 0);
    EXPECT_TRUE(second->closing);
    EXPECT_FALSE(first->closing);
    clock.advanceMs(150);
    window.renderFrame(nullptr);
    EXPECT_EQ(overlay->entries.size(), 2u);
}

TEST(DialogTest, AnEmptyDialogStillPaintsItsCard) {
    auto dialog = Dialog::create();
    EXPECT_EQ(dialog->debugName(), "Dialog");
    dialog->layout(400, 400);
    EXPECT_EQ(dialog->child(), nullptr);
    test::WidgetRecorder canvas;
    dialog->setSize(48, 48);
    dialog->layout(48, 48);
    dialog->paint(&canvas);
    EXPECT_FALSE(canvas.opsNamed("drawRoundRect").empty());
    EXPECT_FALSE(canvas.opsNamed("drawOuterShadow").empty());

    int dismissed = 0;
    auto quiet = ModalBarrier::create({0, 0, 0, 1}, false, [&] { ++dismissed; });
    quiet->interaction().onTap();
    auto loud = ModalBarrier::create({0, 0, 0, 1}, true, [&] { ++dismissed; });
    loud->interaction().onTap();
    EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace lumo
