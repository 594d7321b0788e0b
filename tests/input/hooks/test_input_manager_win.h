#pragma once
// An input manager with the parts it is built from, as the hook tests make one: no main window (nothing
// reaches a UI thread), link slots and a rescue record of its own, and a small pool for the procedures' slow
// work (the replayed clicks, the integrity reads). A fixture derives from it, so the parts outlive what the
// fixture adds.

#include <atomic>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/util/rescue_record.h"
#include "base/steady_clock.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/pointer_moves.h"
#include "input/triggers/action_text.h"

namespace quorv::testing {

struct TestInputManager {
    // Which clock the manager times its double clicks and held moves with: the system's, or `clock`, which
    // the test steps.
    enum class Clock { System, Manual };

    explicit TestInputManager(Clock which = Clock::System)
        : manager{{.selectionPending = selectionPending,
                   .moves = moves,
                   .config = config,
                   .actionTexts = actionTexts,
                   .texts = FallbackTexts(),
                   .ui = ui,
                   .links = slots,
                   .rescue = rescue,
                   .postToBackgroundPool = PostTo(background),
                   .clock = which == Clock::Manual ? static_cast<const base::SteadyClock&>(clock)
                                                   : base::SystemSteadyClock()}} {}

    std::atomic<bool> selectionPending{false};
    PointerMoveQueue moves;
    ConfigManager config;
    ActionTextEffects actionTexts;
    UiDispatcher ui;
    HookLinkSlots slots;
    RescueRecordKeeper rescue;
    base::ManualSteadyClock clock;
    ThreadPool background{"hook test background", 2};
    InputManager manager;
};

}  // namespace quorv::testing
