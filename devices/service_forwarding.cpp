// One mouse and keyboard for two devices. The forwarding side: the mouse hook's event at an outer
// screen edge with a connected peer behind it parks the pointer and sends "enter"; from then on local
// input goes to that peer as "mouse" and "key" records until it answers "leave". The controlled side:
// after a connection's "enter", its records are injected here until the pointer comes back to the
// edge it entered by, which sends "leave". Keys and buttons held at either change are carried across.

#include <cmath>

#include "app/util/debug_log.h"
#include "devices/device_text.h"
#include "devices/input_forwarding.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

// Records kept while the cursor of an "enter" is being placed (a few milliseconds of input); more
// are dropped.
constexpr std::size_t kMaxRecordsWhilePlacing = 4096;

// Virtual keys looked at for the keys held at a crossing: all but the mouse buttons and the
// side-neutral Shift, Ctrl and Alt (their left and right codes stand for them).
bool IsCrossingKeyCandidate(std::uint32_t vk) {
    switch (vk) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 16:
        case 17:
        case 18:
            return false;
        default:
            return true;
    }
}

// The asynchronous key state's virtual keys of the mouse buttons, in button-bit order.
constexpr std::pair<std::uint32_t, std::uint32_t> kButtonKeys[] = {
    {kButtonLeft, 1}, {kButtonRight, 2}, {kButtonMiddle, 4}, {kButtonX1, 5}, {kButtonX2, 6}};

}  // namespace

bool RerevireDozezManager::Impl::OnLocalMouse(const MouseEvent& event) {
    if (!enabled.load())
        return false;
    InputInjector& input = *environment.injector;
    if (forwarding.load()) {
        const ScreenPoint park{parkX.load(), parkY.load()};
        if (event.systemMessage == kMsgMouseMove) {
            // The pointer stays at the park point; a move that lands there, or on a position already
            // sent, carries no motion (an echo of a park, or a position reported twice).
            const ScreenPoint point{event.point.x, event.point.y};
            if (point == park || seenPositions.Contains(point, event.timeMs))
                return true;
            const ScreenPoint next = NextParkPoint(input.Screen(), park);
            seenPositions.Note(point, event.timeMs);
            seenPositions.Note(next, event.timeMs);
            parkX.exchange(next.x);
            parkY.exchange(next.y);
            input.SetCursorPosition(next);
        }
        Post([record = MouseRecord(event, park)](Impl& service) { service.SendToActivePeer(record); });
        return true;
    }
    if (event.systemMessage != kMsgMouseMove)
        return false;
    const ScreenPoint point{event.point.x, event.point.y};
    if (PackedPoint(point) == injectedPoint.load())
        return false;
    const int edge = OuterEdgeAt(displays, point, static_cast<int>(edgeMask.load()));
    if (edge == 0 || !anyPeerConnected.load() || forwarding.exchange(true))
        return false;

    const InjectionScreen screen = input.Screen();
    const ScreenPoint park = ParkPoint(screen);
    seenPositions.Clear();
    seenPositions.Note(point, event.timeMs);
    seenPositions.Note(park, event.timeMs);
    parkX.exchange(park.x);
    parkY.exchange(park.y);
    input.SetCursorPosition(park);
    const std::int32_t ratio = RatioAlongEdge(edge, point, screen);
    HeldKeys keys;
    for (std::uint32_t vk = 1; vk <= 255; ++vk) {
        if (!IsCrossingKeyCandidate(vk) || !input.IsKeyDown(vk))
            continue;
        const std::uint32_t scan = input.ScanCodeOf(vk);
        const HeldKey key{static_cast<std::uint16_t>(vk), static_cast<std::uint16_t>(scan & 0xFF),
                          ((scan >> 8) & 0xFF) == 0xE0};
        keys[KeyIdOf(key)] = key;
    }
    std::uint32_t buttons = 0;
    for (const auto& [bit, vk] : kButtonKeys) {
        if (input.IsKeyDown(vk))
            buttons |= bit;
    }
    Post([edge, ratio, buttons, keys = std::move(keys)](Impl& service) mutable {
        service.EnterPeer(edge, ratio, buttons, std::move(keys));
    });
    return true;
}

void RerevireDozezManager::Impl::EnterPeer(int edge, std::int32_t ratio, std::uint32_t buttons, HeldKeys keys) {
    crossingEdge = edge;
    crossingRatio = ratio;
    const double target = ratio / 32767.5 - 1;
    double best = 1000;
    const std::string* winner = nullptr;
    for (const auto& [id, peer] : peers) {
        if (!peer.connected || controlSessions.count(id) == 0 || EdgeOfOffset(peer.x, peer.y) != edge)
            continue;
        const double along = edge == kEdgeLeft || edge == kEdgeRight ? peer.y : peer.x;
        const double score = std::fabs(along - target) + std::hypot(peer.x, peer.y) * 0.001;
        if (score < best) {
            best = score;
            winner = &id;
        }
    }
    if (winner == nullptr) {
        forwarding.exchange(false);
        ReturnPointer(edge, ratio);
        return;
    }
    activePeerId = *winner;
    crossingButtons = buttons;
    crossingKeys = keys;
    controlSessions.at(activePeerId)
        ->Send({{"type", "enter"},
                {"return_edge", OppositeEdge(edge)},
                {"ratio", ratio},
                {"keys", KeysToJson(keys)},
                {"buttons", buttons}});
}

void RerevireDozezManager::Impl::SendToActivePeer(const nlohmann::json& message) {
    // Without an active peer the record belongs to a crossing that found none (the pointer is back
    // already) and is dropped.
    if (activePeerId.empty())
        return;
    const auto control = controlSessions.find(activePeerId);
    if (control == controlSessions.end()) {
        StopForwarding();
        return;
    }
    control->second->Send(message);
}

void RerevireDozezManager::Impl::StopForwarding() {
    ReconcileHeldKeys(nlohmann::json::array());
    ReconcileHeldButtons(0);
    activePeerId.clear();
    forwarding.exchange(false);
    ReturnPointer(crossingEdge, crossingRatio);
}

void RerevireDozezManager::Impl::ReturnPointer(int edge, std::int32_t ratio) {
    const InjectionScreen screen = environment.injector->Screen();
    const ScreenPoint point = PlaceOnEdge(displays, edge, ratio, screen.x, screen.y, screen.width, screen.height);
    InputInjector* input = environment.injector;
    environment.postToUi([input, point] { input->SetCursorPosition(point); });
}

void RerevireDozezManager::Impl::OnForwardedRecord(Session& session, const std::string& type,
                                                   const nlohmann::json& message) {
    if (session.placingCursor) {
        if (session.recordsWhilePlacing.size() < kMaxRecordsWhilePlacing)
            session.recordsWhilePlacing.push_back(message);
        return;
    }
    if (type == "enter")
        OnEnter(session, message);
    else if (type == "mouse")
        InjectRemoteMouse(session, message);
    else if (type == "key")
        InjectRemoteKey(session, message);
}

void RerevireDozezManager::Impl::OnEnter(Session& session, const nlohmann::json& message) {
    session.enterEdge = UnsignedMember(message, "return_edge", 0);
    const std::int32_t ratio = std::clamp<std::int32_t>(SignedMember(message, "ratio", 32768), 0, 65535);
    const InjectionScreen screen = environment.injector->Screen();
    const ScreenPoint point = PlaceOnEdge(displays, static_cast<int>(session.enterEdge), ratio, screen.x, screen.y,
                                          screen.width, screen.height);
    InputInjector* input = environment.injector;
    session.placingCursor = true;
    const bool posted =
        environment.postToUi([input, point, weak = weak_from_this(), placed = session.shared_from_this(), message] {
            input->SetCursorPosition(point);
            if (const auto service = weak.lock())
                service->Post([placed, message](Impl& s) { s.FinishEnter(*placed, message); });
        });
    if (!posted) {
        session.placingCursor = false;
        session.Close("enter cursor placement");
    }
}

void RerevireDozezManager::Impl::FinishEnter(Session& session, const nlohmann::json& message) {
    session.placingCursor = false;
    if (session.closed) {
        session.recordsWhilePlacing.clear();
        return;
    }
    if (const auto keys = message.find("keys"); keys != message.end() && keys->is_array()) {
        for (const nlohmann::json& key : *keys) {
            if (!key.is_object())
                continue;
            nlohmann::json press = key;
            press["message"] = kKeyDownMessage;
            InjectRemoteKey(session, press);
        }
    }
    const std::uint32_t buttons = UnsignedMember(message, "buttons", 0);
    const struct {
        std::uint32_t bit;
        unsigned message;
        int data;
    } presses[] = {{kButtonLeft, kMsgLButtonDown, 0},
                   {kButtonRight, kMsgRButtonDown, 0},
                   {kButtonMiddle, kMsgMButtonDown, 0},
                   {kButtonX1, kMsgXButtonDown, 1},
                   {kButtonX2, kMsgXButtonDown, 2}};
    for (const auto& press : presses) {
        if ((buttons & press.bit) != 0)
            InjectRemoteMouse(session, {{"message", press.message}, {"data", press.data}});
    }
    // In order, until one of them is a new "enter" that places the cursor again.
    while (!session.placingCursor && !session.recordsWhilePlacing.empty() && !session.closed) {
        const nlohmann::json record = std::move(session.recordsWhilePlacing.front());
        session.recordsWhilePlacing.pop_front();
        OnForwardedRecord(session, record.value("type", std::string()), record);
    }
}

void RerevireDozezManager::Impl::OnLeave(Session& session, const nlohmann::json& message) {
    if (activePeerId.empty() || session.peerDeviceId != activePeerId)
        return;
    ReconcileHeldKeys(message.contains("keys") ? message.at("keys") : nlohmann::json());
    ReconcileHeldButtons(UnsignedMember(message, "buttons", 0) & kAllButtons);
    activePeerId.clear();
    forwarding.exchange(false);
    const std::int32_t ratio = std::clamp<std::int32_t>(SignedMember(message, "ratio", 32768), 0, 65535);
    const int edge = static_cast<int>(UnsignedMember(message, "edge", 0));
    ReturnPointer(OppositeEdge(edge), ratio);
}

void RerevireDozezManager::Impl::InjectRemoteMouse(Session& session, const nlohmann::json& message) {
    InputInjector& input = *environment.injector;
    const std::uint32_t type = UnsignedMember(message, "message", 0);
    // Input is taken only from the connection whose "enter" is in force; a move from any other is
    // answered with "leave", which gives a confused forwarding side its pointer back.
    if (session.enterEdge == 0) {
        if (type == kMsgMouseMove)
            SendLeave(session);
        return;
    }
    if (!DesktopTakesInput(session))
        return;
    const InjectionScreen screen = input.Screen();
    if (type == kMsgMouseMove) {
        const ScreenPoint cursor = input.CursorPosition();
        const auto clampInto = [](std::int64_t value, std::int32_t origin, std::int32_t size) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(value, origin, static_cast<std::int64_t>(origin) + std::max(size, 1) - 1));
        };
        const ScreenPoint next{
            clampInto(static_cast<std::int64_t>(cursor.x) + SignedMember(message, "dx", 0), screen.x, screen.width),
            clampInto(static_cast<std::int64_t>(cursor.y) + SignedMember(message, "dy", 0), screen.y, screen.height)};
        injectedPoint.exchange(PackedPoint(next));
        input.Mouse({{MouseInput::Kind::Move, next, 0, 0}});
        if (session.heldButtons != 0)
            return;
        const ScreenPoint now = input.CursorPosition();
        const int edge = static_cast<int>(session.enterEdge);
        if (OuterEdgeAt(displays, now, edge) == edge)
            SendLeave(session);
        return;
    }
    if (type == kMsgMouseWheel || type == kMsgMouseHWheel) {
        input.Mouse({{type == kMsgMouseWheel ? MouseInput::Kind::Wheel : MouseInput::Kind::HWheel,
                      {},
                      0,
                      SignedMember(message, "data", 0)}});
        NoteRefusedInput(session);
        return;
    }
    const auto button = RemoteButton(type, SignedMember(message, "data", 0));
    if (!button)
        return;
    if (!input.Mouse({{button->down ? MouseInput::Kind::Down : MouseInput::Kind::Up, {}, button->bit, 0}}))
        return;
    NoteRefusedInput(session);
    if (button->down)
        session.heldButtons |= button->bit;
    else
        session.heldButtons &= ~button->bit;
}

void RerevireDozezManager::Impl::SendLeave(Session& session) {
    const int edge = static_cast<int>(session.enterEdge);
    const ScreenPoint pointer = environment.injector->CursorPosition();
    const InjectionScreen screen = environment.injector->Screen();
    session.Send({{"type", "leave"},
                  {"edge", edge},
                  {"ratio", RatioAlongEdge(edge, pointer, screen)},
                  {"keys", KeysToJson(session.heldKeys)},
                  {"buttons", session.heldButtons}});
    session.ReleaseHeldInput();
    // The connection's "enter" ends here: its further input waits for the next one.
    session.enterEdge = 0;
}

void RerevireDozezManager::Impl::InjectRemoteKey(Session& session, const nlohmann::json& message) {
    if (session.enterEdge == 0)
        return;
    const std::uint32_t type = UnsignedMember(message, "message", 0);
    if (type != kKeyDownMessage && type != kKeyUpMessage && type != kSysKeyDownMessage && type != kSysKeyUpMessage)
        return;
    const auto key = KeyFromJson(message);
    if (!key)
        return;
    if (!DesktopTakesInput(session))
        return;
    const bool up = type == kKeyUpMessage || type == kSysKeyUpMessage;
    if (!environment.injector->Key(*key, up))
        return;
    NoteRefusedInput(session);
    if (up)
        session.heldKeys.erase(KeyIdOf(*key));
    else
        session.heldKeys[KeyIdOf(*key)] = *key;
}

void RerevireDozezManager::Impl::NoteRefusedInput(Session& session) {
    const bool refused = environment.injector->ForegroundRefusesInput(environment.postToBackgroundPool);
    if (refused && !session.inputRefusedSent) {
        Log("[Devices] the window in front runs as administrator and refuses the injected input");
        session.Send({{"type", "input_refused"}, {"reason", "elevated"}});
    }
    session.inputRefusedSent = refused;
}

bool RerevireDozezManager::Impl::DesktopTakesInput(Session& session) {
    const InputRefusal refusal = environment.injector->DesktopRefusesInput();
    if (refusal == session.desktopRefusal)
        return refusal == InputRefusal::None;
    session.desktopRefusal = refusal;
    if (refusal == InputRefusal::None) {
        Log("[Devices] the desktop takes input again: the peer's input is injected");
        return true;
    }
    LogFormat("[Devices] the desktop takes no input ({}): the peer's input is dropped and the peer told",
              InputRefusalReason(refusal));
    session.Send({{"type", "input_refused"}, {"reason", std::string(InputRefusalReason(refusal))}});
    return false;
}

void RerevireDozezManager::Impl::OnInputRefused(Session& session, const nlohmann::json& message) {
    // Only from the device this one is controlling now.
    if (activePeerId.empty() || session.peerDeviceId != activePeerId)
        return;
    const InputRefusal refusal = InputRefusalOfReason(message.value("reason", std::string()));
    if (!environment.postToUi([show = environment.showInputRefusedTip, refusal] { show(refusal); }))
        Log("[Devices] the refused-input tip could not be handed to the UI thread");
}

void RerevireDozezManager::Impl::ReconcileHeldKeys(const nlohmann::json& keys) {
    const HeldKeys remote = KeysFromJson(keys);
    for (const auto& [id, key] : crossingKeys) {
        if (remote.count(id) == 0)
            environment.injector->Key(key, true);
    }
    for (const auto& [id, key] : remote) {
        if (crossingKeys.count(id) == 0)
            environment.injector->Key(key, false);
    }
    crossingKeys.clear();
}

void RerevireDozezManager::Impl::ReconcileHeldButtons(std::uint32_t buttons) {
    std::vector<MouseInput> changes;
    for (const std::uint32_t bit : {kButtonLeft, kButtonRight, kButtonMiddle, kButtonX1, kButtonX2}) {
        if (((crossingButtons ^ buttons) & bit) != 0)
            changes.push_back({(buttons & bit) != 0 ? MouseInput::Kind::Down : MouseInput::Kind::Up, {}, bit, 0});
    }
    if (!changes.empty())
        environment.injector->Mouse(changes);
    crossingButtons = 0;
}

}  // namespace quorv
