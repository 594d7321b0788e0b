#pragma once
// What the device-sharing service takes from the rest of the program: the system adapter, the
// configuration, UI-thread posting, the settings window's snapshot entry, the PNG encoder for the
// wallpaper thumbnail, the clock, input injection, the shared clipboard, the pools and the
// session timers. Start-up fills it; tests put fakes in. Empty members fall back to the program's
// own services (system adapter, configuration store, UI dispatch, steady clock, system input);
// without a snapshot sink snapshots are dropped, without an encoder there is no thumbnail, without
// the pools' posts their jobs are refused.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/workers.h"
#include "devices/input_desktop.h"

namespace quorv {

class DeviceSystem;
class HookLinkSlots;
class InputInjector;
class SharedClipboard;

// How long a session waits in each of its timer roles, and the wallpaper endpoint and client for
// the other side (tests shorten them).
struct SessionTimings {
    std::chrono::milliseconds connect{10000};
    // From accept (or connect) until the peer's hello is accepted.
    std::chrono::milliseconds handshake{5000};
    std::chrono::milliseconds pairing{60000};
    std::chrono::milliseconds heartbeat{5000};
    // An unpaired device's control connection with no pairing under way.
    std::chrono::milliseconds untrustedIdle{60000};
    // A stranger's pairing request shown this long without an answer gives way to one waiting from
    // another address.
    std::chrono::milliseconds pairingTurn{20000};
    // The settings window comes forward for one device's pairing requests at most this often.
    std::chrono::milliseconds pairingPromptInterval{60000};
    // A client of the wallpaper endpoint sends its request head within this.
    std::chrono::milliseconds wallpaperRequestHead{5000};
    // A download of a peer's wallpaper is given up after this, and retried at a later announcement.
    std::chrono::milliseconds wallpaperDownload{10000};
};

// (BGRA pixels, width, height, stride) -> PNG bytes; empty on failure.
using PngEncoder =
    std::function<std::vector<std::uint8_t>(const std::uint8_t* pixels, int width, int height, int stride)>;

struct DeviceEnvironment {
    DeviceSystem* system = nullptr;
    // The whole configuration as it is now (start-up reads the program's store; empty: no settings).
    std::function<nlohmann::json()> readConfig;
    // Hands a task to the UI thread; false when it was not handed (empty: nothing is).
    std::function<bool(std::function<void()>)> postToUi;
    // On the UI thread: shows a snapshot in the settings window; bringForward first opens the window
    // on the device page.
    std::function<void(const nlohmann::json& snapshot, bool bringForward)> showSnapshot;
    // On the UI thread: tells the user that the controlled device refuses the input sent to it, and why
    // (its window in front runs as administrator, it is locked, or another user is switched to there).
    std::function<void(InputRefusal)> showInputRefusedTip;
    PngEncoder encodePng;
    std::function<std::chrono::steady_clock::time_point()> now;
    // The program file, which the device page names when the firewall may block sharing.
    std::string programPath;
    // Releases input pressed on a peer's behalf.
    InputInjector* injector = nullptr;
    // The clipboard that clipboard sharing reads and places (null: one that never holds anything), and
    // the pool that walks dropped folders and reads files for peers (empty: nothing is walked or read).
    SharedClipboard* clipboard = nullptr;
    PostJob postToIoPool;
    // Where the integrity level of the window that receives a peer's input is read (empty: never, and the
    // window counts as accepting the input).
    PostJob postToBackgroundPool;
    SessionTimings timings;
    // Where the running service publishes itself to the input hooks (the program's own slots; null: not published,
    // as in most tests). It outlives the service.
    HookLinkSlots* hookSlots = nullptr;
    // Listeners bind to 127.0.0.1 instead of every interface and multicast discovery stays off
    // (tests).
    bool loopbackOnly = false;
};

// The environment with every empty member filled with the program's default.
DeviceEnvironment CompleteEnvironment(DeviceEnvironment environment);

}  // namespace quorv
