// The low-level keyboard procedure: reads what the decision needs, lets DecideKeyboardEvent decide and
// carries the decision out. Everything it hands on leaves the hook thread as a posted message or a task.

#include <exception>
#include <memory>

#include "app/util/debug_log.h"
#include "app/util/utils_input.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/keyboard_decision.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

bool IsHeld(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

void WriteBack(std::atomic<bool>& flag, bool before, bool after) {
    if (before != after) {
        flag.store(after);
    }
}

}  // namespace

LRESULT CALLBACK InputManager::LowLevelKeyboardProc(int code, WPARAM message, LPARAM data) {
    if (code != HC_ACTION) {
        return CallNextHookEx(nullptr, code, message, data);
    }
    InputManager* owner = HookProcedureOwner();
    if (owner == nullptr) {
        return CallNextHookEx(nullptr, code, message, data);
    }
    InputManager& manager = *owner;
    manager.NoteHookCall();
    try {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        const KeyEvent event{static_cast<unsigned>(message), info->vkCode, info->scanCode, info->flags,
                             static_cast<std::uintptr_t>(info->dwExtraInfo)};
        const HWND target = manager.targetWindow_.load();
        if (target == nullptr || event.extraInfo == InjectedInputTag || (event.flags & LLKHF_INJECTED) != 0) {
            return CallNextHookEx(nullptr, code, message, data);
        }

        KeyContext context;
        context.paused = manager.paused_.load();
        ScreenshotKeyFlags keys;
        std::shared_ptr<CaptureKeyLink> capture = manager.Links().CaptureKey();
        if (capture) {
            context.captureActive = capture->IsActive();
            context.captureShown = context.captureActive && capture->IsSurfaceShown();
            if (context.captureShown) {
                context.captureSelecting = capture->IsSelecting();
                context.ctrlHeld = IsHeld(VK_CONTROL) || IsHeld(VK_LCONTROL) || IsHeld(VK_RCONTROL);
                keys = {capture->shiftHeld.load(), capture->shiftAlone.load(), capture->tabHeld.load()};
            }
        }
        std::shared_ptr<PeerInputLink> peer;
        if (!context.paused) {
            peer = manager.Links().PeerInput();
            context.forwardingToPeer = peer && peer->IsForwardingInput();
        }

        const ScreenshotKeyFlags before = keys;
        const KeyDecision decision =
            DecideKeyboardEvent(event, context, manager.state, keys, InjectedInputTag, [&manager] {
                return IsElevatedAboveUs(RefreshForeground(), manager.BackgroundPost()) ||
                       IsTrackedForegroundExcluded(true, manager.ConfigSnapshot());
            });

        if (capture && context.captureShown) {
            WriteBack(capture->shiftHeld, before.shiftHeld, keys.shiftHeld);
            WriteBack(capture->shiftAlone, before.shiftAlone, keys.shiftAlone);
            WriteBack(capture->tabHeld, before.tabHeld, keys.tabHeld);
        }
        if (decision.closeCapture && capture) {
            capture->Close();
        }
        if (decision.shortcut && capture) {
            auto window = static_cast<HWND>(capture->ShortcutWindow());
            if (window != nullptr) {
                PostMessageW(window, kScreenshotShortcutMsg, decision.shortcut->vk, decision.shortcut->modifiers);
            }
        }
        if (decision.forwardToPeer && peer) {
            peer->SendToActivePeer(
                MakeKeyRecord(event.message, event.vk, event.scan, (event.flags & LLKHF_EXTENDED) != 0));
        }
        if (decision.endedAltDrag) {
            manager.Cursor().Restore();
        }
        if (decision.report) {
            manager.PostToHub(kHookMsgKey, message, static_cast<std::uintptr_t>(*decision.report));
        }
        if (decision.swallow) {
            return 1;
        }
    } catch (const std::exception& e) {
        LogFormat("[InputManager] keyboard hook failed: {}", e.what());
    } catch (...) {
        Log("[InputManager] keyboard hook failed with an unknown exception");
    }
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace quorv
