// One mouse and keyboard for two devices, natively: the plain helpers as tables; two real paired
// services on loopback where a fake hook pushes the pointer across and back; and a service facing
// test peers for the rules of each side (which peer an edge reaches, held keys and buttons, the
// gate on remote input, the pointer's place when forwarding ends without a "leave").

#include <gtest/gtest.h>

#include "devices/device_input_links.h"
#include "devices/input_forwarding.h"
#include "devices/service_session.h"
#include "input/hooks/hook_links.h"
#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::ClosedWith;
using test::FakeIdentity;
using test::FakePeer;
using test::LogCapture;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;
using Kind = MouseInput::Kind;

// The fake system's one display is 2560 x 1440 at the origin; the injectors use the same screen.
constexpr InjectionScreen kScreen{0, 0, 2560, 1440};

MouseEvent Move(int x, int y) {
    return MakeMouseEvent(kMsgMouseMove, x, y, 0, 0, false, false);
}

TEST(InputForwardingHelpers, KeyIdsEdgesRatiosAndCoordinates) {
    EXPECT_EQ(KeyIdOf({0x41, 0x1e, false}), 0x1eu);
    EXPECT_EQ(KeyIdOf({0x25, 0x4b, true}), 0x1004bu);
    EXPECT_EQ(KeyIdOf({0xB3, 0, true}), 0x200B3u);
    const std::pair<int, int> opposites[] = {{1, 2}, {2, 1}, {4, 8}, {8, 4}, {0, 4}, {3, 4}};
    for (const auto& [edge, opposite] : opposites)
        EXPECT_EQ(OppositeEdge(edge), opposite) << edge;
    const struct {
        std::int32_t coordinate, origin, size, ratio;
    } ratios[] = {{0, 0, 1080, 0},        {1079, 0, 1080, 65535},  {540, 0, 1080, 32797}, {-5, 0, 1080, 0},
                  {5000, 0, 1080, 65535}, {-1920, -1920, 3840, 0}, {7, 7, 1, 0}};
    for (const auto& c : ratios)
        EXPECT_EQ(EdgeRatio(c.coordinate, c.origin, c.size), c.ratio) << c.coordinate << " " << c.size;
    EXPECT_EQ(RatioAlongEdge(kEdgeTop, {2559, 0}, kScreen), 65535);
    EXPECT_EQ(RatioAlongEdge(kEdgeRight, {2559, 0}, kScreen), 0);
    EXPECT_EQ(AbsoluteMouseCoordinate(1919, 0, 1920), 65535);
    EXPECT_EQ(AbsoluteMouseCoordinate(0, -1920, 3840), 32776);
    EXPECT_EQ(AbsoluteMouseCoordinate(0, 0, 1), 0);
    EXPECT_EQ(ParkPoint({-1920, 0, 3840, 1080}), (ScreenPoint{0, 540}));
    // Re-parks: the centre and the pixel left of it by turns; a one-pixel-wide screen has one point.
    const struct {
        InjectionScreen screen;
        ScreenPoint current;
        ScreenPoint next;
    } reparks[] = {{{-1920, 0, 3840, 1080}, {0, 540}, {-1, 540}},
                   {{-1920, 0, 3840, 1080}, {-1, 540}, {0, 540}},
                   {{-1920, 0, 3840, 1080}, {700, 20}, {0, 540}},
                   {{5, 5, 1, 1}, {5, 5}, {5, 5}}};
    for (const auto& c : reparks)
        EXPECT_EQ(NextParkPoint(c.screen, c.current), c.next) << c.current.x << "," << c.current.y;
}

TEST(InputForwardingHelpers, ThePointerIsPlacedAgainOnlyWhereTheDisplayLagsOrItMissedTheMove) {
    const struct {
        bool displayLags;
        ScreenPoint reported;
        ScreenPoint target;
        bool placed;
    } cases[] = {{false, {100, 200}, {100, 200}, false}, {false, {99, 200}, {100, 200}, true},
                 {false, {100, 201}, {100, 200}, true},  {false, {-5, 0}, {-5, 0}, false},
                 {true, {100, 200}, {100, 200}, true},   {true, {99, 200}, {100, 200}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(PointerNeedsPlacing(c.displayLags, c.reported, c.target), c.placed)
            << c.displayLags << " " << c.reported.x << "," << c.reported.y;
}

TEST(InputForwardingHelpers, MouseRecordsAndRemoteButtons) {
    const ScreenPoint park{1280, 720};
    EXPECT_EQ(MouseRecord(Move(1285, 718), park),
              (nlohmann::json{{"type", "mouse"}, {"message", 512}, {"dx", 5}, {"dy", -2}}));
    EXPECT_EQ(MouseRecord(MakeMouseEvent(kMsgMouseWheel, 0, 0, 0xFF880000u, 0, false, false), park),
              (nlohmann::json{{"type", "mouse"}, {"message", 522}, {"data", -120}}));
    EXPECT_EQ(MouseRecord(MakeMouseEvent(kMsgXButtonDown, 0, 0, 0x00020000u, 0, false, false), park),
              (nlohmann::json{{"type", "mouse"}, {"message", 523}, {"data", 2}}));
    EXPECT_EQ(MouseRecord(MakeMouseEvent(kMsgLButtonUp, 0, 0, 0, 0, false, false), park),
              (nlohmann::json{{"type", "mouse"}, {"message", 514}}));

    const struct {
        std::uint32_t message;
        std::int64_t data;
        std::uint32_t bit;
        bool down;
    } buttons[] = {{513, 0, kButtonLeft, true},    {514, 0, kButtonLeft, false}, {516, 0, kButtonRight, true},
                   {520, 0, kButtonMiddle, false}, {523, 1, kButtonX1, true},    {524, 2, kButtonX2, false}};
    for (const auto& c : buttons) {
        const auto change = RemoteButton(c.message, c.data);
        ASSERT_TRUE(change) << c.message;
        EXPECT_EQ(change->bit, c.bit);
        EXPECT_EQ(change->down, c.down);
    }
    EXPECT_FALSE(RemoteButton(523, 3));
    EXPECT_FALSE(RemoteButton(523, 0));
    EXPECT_FALSE(RemoteButton(512, 0));
    EXPECT_FALSE(RemoteButton(600, 0));

    const HeldKeys keys = KeysFromJson(nlohmann::json::parse(
        R"([{"vk":160,"scan":42},{"vk":0,"scan":0},"x",{"vk":"a"},{"vk":37,"scan":75,"extended":true},{"vk":1,"extended":2}])"));
    EXPECT_EQ(keys.size(), 2u);  // a "vk" of "a" is no code, leaving neither; "extended" 2 is no flag
    EXPECT_EQ(keys.at(42), (HeldKey{160, 42, false}));
    EXPECT_EQ(keys.at(0x1004b), (HeldKey{37, 75, true}));
    EXPECT_TRUE(KeysFromJson(nlohmann::json::object()).empty());
}

TEST(InputForwardingLinks, PublishedToTheHooksWhileTheServiceRuns) {
    test::TempFolder folder;
    test::TestEnvironment env;
    env.SetConfig(test::DeviceConfig(true));
    test::RecordingInjector injector;
    DeviceEnvironment environment = env.Make();
    environment.injector = &injector;
    HookLinkSlots slots;
    environment.hookSlots = &slots;
    RerevireDozezManager manager(environment);
    manager.Start(folder.path());
    ASSERT_TRUE(manager.IsRunning());
    const auto mouse = slots.MouseSharing();
    const auto keys = slots.PeerInput();
    ASSERT_TRUE(mouse && keys);
    EXPECT_FALSE(keys->IsForwardingInput());
    EXPECT_FALSE(mouse->OnLocalMouse(Move(100, 100)));
    manager.Stop();
    EXPECT_FALSE(slots.MouseSharing());
    EXPECT_FALSE(slots.PeerInput());
    EXPECT_FALSE(mouse->OnLocalMouse(Move(100, 100)));  // a hook still holding it is told "not taken"
}

// A service whose pointer and keys the test holds: its injector uses the fake display's screen.
void UseTestScreen(ServiceUnderTest& service) {
    std::lock_guard lock(service.injector.mutex);
    service.injector.screen = kScreen;
    service.injector.cursor = {1280, 720};
}

// Places the peer in the layout and refreshes the hook's summaries.
void PlacePeer(ServiceUnderTest& service, const std::string& id, double x, double y) {
    service.Do([id, x, y](Impl& s) {
        s.peers[id].x = x;
        s.peers[id].y = y;
        s.Notify(false);
    });
}

// The pointer placed at `x` and within a pixel of `y` (a ratio's round trip may lose one).
void ExpectPlacedNear(const std::vector<ScreenPoint>& placed, std::size_t index, std::int32_t x, std::int32_t y) {
    ASSERT_GT(placed.size(), index);
    EXPECT_EQ(placed[index].x, x);
    EXPECT_NEAR(placed[index].y, y, 1);
}

// The pointer placements so far, once there are at least `count` (the UI tasks run meanwhile).
std::vector<ScreenPoint> Placements(ServiceUnderTest& service, std::size_t count = 0) {
    std::vector<ScreenPoint> placed;
    WaitFor([&] {
        service.env.ui.RunAll();
        std::lock_guard lock(service.injector.mutex);
        placed = service.injector.placements;
        return placed.size() >= count;
    });
    return placed;
}

ScreenPoint Cursor(ServiceUnderTest& service) {
    return service.injector.CursorPosition();
}

bool Forwarding(ServiceUnderTest& service) {
    return service.Run<bool>([](Impl& s) { return !s.activePeerId.empty(); }) && service.impl->forwarding.load();
}

TEST(InputForwarding, PointerCrossesToThePairedDeviceAndComesBack) {
    ServiceUnderTest a, b;
    UseTestScreen(a);
    UseTestScreen(b);
    a.Trust(b.Id(), b.Fingerprint());
    b.Trust(a.Id(), a.Fingerprint());
    a.Locate(b.Id(), b.Port());
    b.Locate(a.Id(), a.Port());
    ServiceUnderTest& dialler = DeviceIdLess(a.Id(), b.Id()) ? a : b;
    const std::string target = &dialler == &a ? b.Id() : a.Id();
    dialler.Do([target](Impl& s) { s.ConnectToPeer(target, false); });
    ASSERT_TRUE(WaitFor([&] {
        return a.PeerObject(b.Id()).value("connected", false) && b.PeerObject(a.Id()).value("connected", false);
    }));
    // Each side sends its layout once connected and the newer one replaces the other's positions; the
    // test's placement must come after that exchange, or a layout arriving late moves B back.
    const auto layoutVersion = [](ServiceUnderTest& service) {
        return service.Run<std::pair<std::uint64_t, std::string>>(
            [](Impl& s) { return std::make_pair(s.layoutRevision, s.layoutAuthor); });
    };
    ASSERT_TRUE(WaitFor([&] { return layoutVersion(a) == layoutVersion(b); }));
    PlacePeer(a, b.Id(), 1, 0);   // B to the right of A
    PlacePeer(b, a.Id(), -1, 0);  // A to the left of B
    DeviceInputLinks links(*a.manager);

    // Not yet at the edge: the event passes.
    EXPECT_FALSE(links.OnLocalMouse(Move(2558, 720)));
    // At the right edge: swallowed, the pointer parked, "enter" makes B place its pointer at its left edge.
    EXPECT_TRUE(links.OnLocalMouse(Move(2559, 720)));
    EXPECT_EQ(Cursor(a), (ScreenPoint{1280, 720}));
    ExpectPlacedNear(Placements(b, 1), 0, 1, 720);
    const ScreenPoint entered = Cursor(b);
    EXPECT_TRUE(Forwarding(a));
    EXPECT_TRUE(links.IsForwardingInput());

    // Moves arrive as motion, keys as records.
    EXPECT_TRUE(links.OnLocalMouse(Move(1290, 715)));
    links.SendToActivePeer(MakeKeyRecord(256, 0x41, 0x1e, false));
    links.SendToActivePeer(MakeKeyRecord(257, 0x41, 0x1e, false));
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(b.injector.mutex);
        return b.injector.keyEvents.size() == 2;
    }));
    {
        std::lock_guard lock(b.injector.mutex);
        ASSERT_EQ(b.injector.mouseBatches.size(), 1u);
        EXPECT_EQ(b.injector.mouseBatches[0],
                  (std::vector<MouseInput>{{Kind::Move, {entered.x + 10, entered.y - 5}, 0, 0}}));
        EXPECT_EQ(b.injector.keyEvents[0], (std::pair<HeldKey, bool>{{0x41, 0x1e, false}, false}));
        EXPECT_EQ(b.injector.keyEvents[1], (std::pair<HeldKey, bool>{{0x41, 0x1e, false}, true}));
    }

    // Back past B's left edge: B says "leave" and A's pointer reappears inside its right edge (after
    // the parks of the three swallowed moves).
    EXPECT_TRUE(links.OnLocalMouse(Move(1280 - 50, 720)));
    const auto placed = Placements(a, 4);
    EXPECT_EQ(placed.size(), 4u);
    ExpectPlacedNear(placed, 3, 2558, entered.y - 5);
    EXPECT_TRUE(WaitFor([&] { return !links.IsForwardingInput(); }));
    EXPECT_EQ(Cursor(b).x, 0);
    // Local input flows again.
    EXPECT_FALSE(links.OnLocalMouse(Move(2500, 700)));
}

// A service with two paired test peers connected on their control channels; the service's pointer
// and keys are the test's.
class ForwardingSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestScreen(service);
        for (FakeIdentity* identity : {&upper, &lower})
            service.Trust(identity->deviceId, identity->fingerprint);
        ASSERT_TRUE(upperControl.Open(service.Port()));
        ASSERT_TRUE(lowerControl.Open(service.Port()));
        ASSERT_TRUE(WaitFor([&] {
            return service.PeerObject(upper.deviceId).value("connected", false) &&
                   service.PeerObject(lower.deviceId).value("connected", false);
        }));
        PlacePeer(service, upper.deviceId, 1, -0.5);
        PlacePeer(service, lower.deviceId, 1, 0.5);
    }

    bool Cross(int x, int y) { return service.impl->OnLocalMouse(Move(x, y)); }

    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity upper{"10" + std::string(30, 'b')};
    FakeIdentity lower{"20" + std::string(30, 'c')};
    FakePeer upperControl{upper};
    FakePeer lowerControl{lower};
};

TEST_F(ForwardingSideTest, TheCrossingReachesThePeerBehindThatPartOfTheEdge) {
    // No peer to the left: the move passes.
    EXPECT_FALSE(Cross(0, 300));
    EXPECT_FALSE(service.impl->forwarding.load());

    ASSERT_TRUE(Cross(2559, 300));  // top quarter
    const auto enter = upperControl.ReceiveType("enter");
    ASSERT_TRUE(enter);
    EXPECT_EQ((*enter)["return_edge"], 1);
    EXPECT_EQ((*enter)["ratio"], 300 * 65535 / 1439);
    EXPECT_EQ(service.Run<std::string>([](Impl& s) { return s.activePeerId; }), upper.deviceId);
    // Every further event is swallowed and sent on, one record each, as motion from where the pointer
    // was held; each re-parks it at the other of two points (the echo of a park carries no motion).
    std::vector<ScreenPoint> parks;
    for (int i = 1; i <= 3; ++i) {
        const ScreenPoint park{service.impl->parkX.load(), service.impl->parkY.load()};
        parks.push_back(park);
        EXPECT_TRUE(Cross(park.x + 10 * i, park.y));
        EXPECT_TRUE(Cross(service.impl->parkX.load(), service.impl->parkY.load()));
    }
    EXPECT_EQ(parks, (std::vector<ScreenPoint>{{1280, 720}, {1279, 720}, {1280, 720}}));
    EXPECT_EQ(service.injector.placements.back(), (ScreenPoint{1279, 720}));
    for (int i = 1; i <= 3; ++i) {
        const auto move = upperControl.ReceiveType("mouse");
        ASSERT_TRUE(move);
        EXPECT_EQ((*move)["dx"], 10 * i);
    }
    // A leave from the other peer changes nothing.
    lowerControl.Send({{"type", "leave"}, {"edge", 1}, {"ratio", 0}, {"keys", nlohmann::json::array()}});
    lowerControl.Send({{"type", "ping"}});
    ASSERT_TRUE(lowerControl.ReceiveType("pong"));
    EXPECT_TRUE(Forwarding(service));
    upperControl.Send({{"type", "leave"}, {"edge", 1}, {"ratio", 0}, {"keys", nlohmann::json::array()}});
    ASSERT_TRUE(WaitFor([&] { return !service.impl->forwarding.load(); }));

    ASSERT_TRUE(Cross(2559, 1200));  // bottom quarter
    EXPECT_TRUE(lowerControl.ReceiveType("enter"));
}

TEST_F(ForwardingSideTest, ARefusalFromTheControlledDeviceShowsATipAndOneFromAnotherDoesNot) {
    ASSERT_TRUE(Cross(2559, 300));  // to the upper peer
    ASSERT_TRUE(upperControl.ReceiveType("enter"));
    lowerControl.Send({{"type", "input_refused"}, {"reason", "elevated"}});
    lowerControl.Send({{"type", "ping"}});
    ASSERT_TRUE(lowerControl.ReceiveType("pong"));
    service.env.ui.RunAll();
    EXPECT_EQ(service.env.refusedInputTips, 0) << "not the device being controlled";

    upperControl.Send({{"type", "input_refused"}, {"reason", "elevated"}});
    upperControl.Send({{"type", "ping"}});
    ASSERT_TRUE(upperControl.ReceiveType("pong"));
    service.env.ui.RunAll();
    EXPECT_EQ(service.env.refusedInputTips, 1);

    // The tip says why; a reason this version does not know reads as the one older versions sent.
    for (const char* reason : {"locked", "other_session", "new_reason"}) {
        upperControl.Send({{"type", "input_refused"}, {"reason", reason}});
    }
    upperControl.Send({{"type", "ping"}});
    ASSERT_TRUE(upperControl.ReceiveType("pong"));
    service.env.ui.RunAll();
    EXPECT_EQ(service.env.refusedInputReasons,
              (std::vector<InputRefusal>{InputRefusal::Elevated, InputRefusal::Locked, InputRefusal::OtherSession,
                                         InputRefusal::Elevated}));
}

TEST_F(ForwardingSideTest, PositionsReportedTwiceAndLateParkEchoesCarryNoMotion) {
    const auto at = [&](int x, int y, std::uint64_t ms) {
        return service.impl->OnLocalMouse(MakeMouseEvent(kMsgMouseMove, x, y, 0, ms, false, false));
    };
    ASSERT_TRUE(at(2559, 300, 1000));
    ASSERT_TRUE(upperControl.ReceiveType("enter"));
    // As Wine reports them: every position twice and the echo of a park after the next park. The
    // parks go 1280, 1279, 1280, 1279; only the first report of a new position is motion.
    const struct {
        int x;
        int y;
        std::uint64_t ms;
    } events[] = {
        {1280, 720, 1001}, {2559, 300, 1002}, {1280, 720, 1003},  // the park's echo, the crossing again
        {1305, 730, 1010}, {1279, 720, 1011}, {1305, 730, 1012}, {1280, 720, 1013},  // (25, 10)
        {1304, 730, 1020}, {1304, 730, 1021}, {1279, 720, 1022}, {1280, 720, 1023},  // (25, 10)
        {1305, 730, 1030},                                                           // a real move, seen
        {1315, 735, 1040},  // (35, 15): the motion of the one before comes with it
        {1304, 730, 2100},  // (25, 10): seen more than a second ago
    };
    for (const auto& event : events)
        EXPECT_TRUE(at(event.x, event.y, event.ms)) << event.x << "," << event.y << " at " << event.ms;
    std::vector<std::pair<int, int>> motion;
    for (int i = 0; i < 4; ++i) {
        const auto move = upperControl.ReceiveType("mouse");
        ASSERT_TRUE(move);
        motion.emplace_back((*move)["dx"].get<int>(), (*move)["dy"].get<int>());
    }
    EXPECT_EQ(motion, (std::vector<std::pair<int, int>>{{25, 10}, {25, 10}, {35, 15}, {25, 10}}));
    std::lock_guard lock(service.injector.mutex);
    EXPECT_EQ(service.injector.placements.size(), 5u);  // the crossing's park and one for each motion
}

TEST_F(ForwardingSideTest, HeldKeysCrossAsSidedCodesAndAreReconciledAtTheReturn) {
    {
        std::lock_guard lock(service.injector.mutex);
        service.injector.down = {16, 160, 'A'};  // Shift reported both ways, and A
        service.injector.scanCodes = {{160, 0x2a}, {'A', 0x1e}, {162, 0x1d}};
    }
    ASSERT_TRUE(Cross(2559, 300));
    const auto enter = upperControl.ReceiveType("enter");
    ASSERT_TRUE(enter);
    EXPECT_EQ((*enter)["keys"], nlohmann::json::parse(R"([{"extended":false,"scan":30,"vk":65},
                                                           {"extended":false,"scan":42,"vk":160}])"));
    EXPECT_EQ((*enter)["buttons"], 0);

    // At the return the peer holds A (held throughout) and a Ctrl pressed there since; Shift was let go.
    upperControl.Send({{"type", "leave"},
                       {"edge", 1},
                       {"ratio", 65535},
                       {"keys", nlohmann::json::parse(R"([{"vk":65,"scan":30},{"vk":162,"scan":29}])")},
                       {"buttons", 0}});
    ASSERT_TRUE(WaitFor([&] { return !service.impl->forwarding.load(); }));
    std::lock_guard lock(service.injector.mutex);
    EXPECT_EQ(service.injector.keyEvents,
              (std::vector<std::pair<HeldKey, bool>>{{{160, 0x2a, false}, true}, {{162, 0x1d, false}, false}}));
}

TEST_F(ForwardingSideTest, ButtonsHeldAtTheCrossingAreReconciled) {
    {
        std::lock_guard lock(service.injector.mutex);
        service.injector.down = {1, 5};  // left and first X button
    }
    ASSERT_TRUE(Cross(2559, 300));
    const auto enter = upperControl.ReceiveType("enter");
    ASSERT_TRUE(enter);
    EXPECT_EQ((*enter)["buttons"], kButtonLeft | kButtonX1);
    upperControl.Send({{"type", "leave"}, {"edge", 1}, {"ratio", 0}, {"buttons", kButtonLeft | kButtonRight}});
    ASSERT_TRUE(WaitFor([&] { return !service.impl->forwarding.load(); }));
    std::lock_guard lock(service.injector.mutex);
    ASSERT_EQ(service.injector.mouseBatches.size(), 1u);
    EXPECT_EQ(service.injector.mouseBatches[0],
              (std::vector<MouseInput>{{Kind::Down, {}, kButtonRight, 0}, {Kind::Up, {}, kButtonX1, 0}}));
}

TEST_F(ForwardingSideTest, WithoutAPeerThePointerGoesBackInsideTheEdgeItCrossed) {
    // Both peers lie right; a crossing at the bottom edge would need one below: the mask keeps it out.
    EXPECT_FALSE(Cross(1000, 1439));
    // The summary says a peer is right, but none has a control channel any more when the crossing runs.
    service.Do([&](Impl& s) {
        for (auto& [id, peer] : s.peers)
            peer.connected = false;
    });
    ASSERT_TRUE(Cross(2559, 1000));
    ASSERT_TRUE(WaitFor([&] { return !service.impl->forwarding.load(); }));
    const auto placed = Placements(service, 2);
    EXPECT_EQ(placed.size(), 2u);
    ExpectPlacedNear(placed, 0, 1280, 720);  // parked first
    ExpectPlacedNear(placed, 1, 2558, 1000);
}

TEST_F(ForwardingSideTest, AClosedConnectionEndsForwardingReleasesOnceAndReturnsThePointer) {
    {
        std::lock_guard lock(service.injector.mutex);
        service.injector.down = {'A'};
        service.injector.scanCodes = {{'A', 0x1e}};
    }
    ASSERT_TRUE(Cross(2559, 300));
    ASSERT_TRUE(upperControl.ReceiveType("enter"));
    upperControl.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.impl->forwarding.load(); }));
    // Later records find no active peer and change nothing.
    service.Do([](Impl& s) { s.SendToActivePeer({{"type", "mouse"}, {"message", 512}}); });
    EXPECT_EQ(service.injector.KeyUps(), (std::vector<HeldKey>{{'A', 0x1e, false}}));
    const auto placed = Placements(service, 2);
    EXPECT_EQ(placed.size(), 2u);
    ExpectPlacedNear(placed, 1, 2558, 300);
}

// A service controlled by one paired test peer.
class ControlledSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestScreen(service);
        service.Trust(peer.deviceId, peer.fingerprint);
        ASSERT_TRUE(control.Open(service.Port()));
        ASSERT_TRUE(WaitFor([&] { return service.PeerObject(peer.deviceId).value("connected", false); }));
    }

    void Enter(std::uint32_t returnEdge, std::int32_t ratio, nlohmann::json keys = nlohmann::json::array(),
               std::uint32_t buttons = 0) {
        const std::size_t before = Placements(service).size();
        control.Send(
            {{"type", "enter"}, {"return_edge", returnEdge}, {"ratio", ratio}, {"keys", keys}, {"buttons", buttons}});
        ASSERT_EQ(Placements(service, before + 1).size(), before + 1);
    }
    void Mouse(nlohmann::json message) {
        message["type"] = "mouse";
        control.Send(message);
    }
    // Waits until the service has handled everything sent so far.
    void Settle() {
        control.Send({{"type", "ping"}});
        ASSERT_TRUE(control.ReceiveType("pong"));
    }
    std::vector<std::pair<HeldKey, bool>> Keys() {
        std::lock_guard lock(service.injector.mutex);
        return service.injector.keyEvents;
    }
    std::vector<std::vector<MouseInput>> MouseBatches() {
        std::lock_guard lock(service.injector.mutex);
        return service.injector.mouseBatches;
    }

    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity peer{"00" + std::string(30, 'd')};
    FakePeer control{peer};
};

TEST_F(ControlledSideTest, InputBeforeEnterIsNotInjectedAndAMoveIsAnsweredWithLeave) {
    control.Send(MakeKeyRecord(256, 0x41, 0x1e, false));
    Mouse({{"message", 513}});
    Mouse({{"message", 512}, {"dx", 5}, {"dy", 0}});
    const auto leave = control.ReceiveType("leave");
    ASSERT_TRUE(leave);
    EXPECT_EQ((*leave)["edge"], 0);
    EXPECT_TRUE(Keys().empty());
    EXPECT_TRUE(MouseBatches().empty());
}

TEST_F(ControlledSideTest, KeysAndButtonsOfTheEnterArePressedAndRecordsFilteredAsTheRulesSay) {
    Enter(kEdgeLeft, 0, nlohmann::json::parse(R"([{"vk":161,"scan":54}])"), kButtonLeft | kButtonX2);
    EXPECT_EQ(Placements(service), (std::vector<ScreenPoint>{{1, 1}}));
    Settle();
    EXPECT_EQ(Keys(), (std::vector<std::pair<HeldKey, bool>>{{{161, 54, false}, false}}));
    EXPECT_EQ(MouseBatches(), (std::vector<std::vector<MouseInput>>{{{Kind::Down, {}, kButtonLeft, 0}},
                                                                    {{Kind::Down, {}, kButtonX2, 0}}}));

    // Ignored: message 258, vk 0 with scan 0, an X button 3, an unknown mouse message.
    control.Send(MakeKeyRecord(258, 0x41, 0x1e, false));
    control.Send(MakeKeyRecord(256, 0, 0, false));
    Mouse({{"message", 523}, {"data", 3}});
    Mouse({{"message", 600}});
    // Taken: a system key down by virtual key, a wheel.
    control.Send(MakeKeyRecord(260, 0x12, 0, false));
    Mouse({{"message", 522}, {"data", -240}});
    Settle();
    EXPECT_EQ(Keys().size(), 2u);
    EXPECT_EQ(Keys().back(), (std::pair<HeldKey, bool>{{0x12, 0, false}, false}));
    EXPECT_EQ(MouseBatches().back(), (std::vector<MouseInput>{{Kind::Wheel, {}, 0, -240}}));
    EXPECT_EQ(service.Run<std::uint32_t>([](Impl& s) { return s.controlSessions.begin()->second->heldButtons; }),
              kButtonLeft | kButtonX2);
}

TEST_F(ControlledSideTest, AHeldButtonDelaysTheLeaveAndTheLeaveEndsTheEnter) {
    Enter(kEdgeLeft, 32768);
    Mouse({{"message", 513}});
    Mouse({{"message", 512}, {"dx", -5000}, {"dy", 0}});  // clamped to x 0: the enter edge
    Settle();
    EXPECT_EQ(service.injector.CursorPosition().x, 0);
    Mouse({{"message", 514}});
    Mouse({{"message", 512}, {"dx", -1}, {"dy", 0}});
    const auto leave = control.ReceiveType("leave");
    ASSERT_TRUE(leave);
    EXPECT_EQ((*leave)["edge"], kEdgeLeft);
    EXPECT_EQ((*leave)["buttons"], 0);
    // The enter is over: further input is not injected until the next one.
    const std::size_t batches = MouseBatches().size();
    Mouse({{"message", 512}, {"dx", 100}, {"dy", 0}});
    EXPECT_TRUE(control.ReceiveType("leave"));
    EXPECT_EQ(MouseBatches().size(), batches);
}

TEST_F(ControlledSideTest, TheInjectedMoveReportedAgainAsALocalOneDoesNotCrossBack) {
    PlacePeer(service, peer.deviceId, -1, 0);  // the controlling peer to the left
    Enter(kEdgeLeft, 32768);
    Mouse({{"message", 512}, {"dx", -5000}, {"dy", 0}});
    ASSERT_TRUE(control.ReceiveType("leave"));
    const ScreenPoint left = service.injector.CursorPosition();
    ASSERT_EQ(left.x, 0);
    EXPECT_FALSE(service.impl->OnLocalMouse(Move(left.x, left.y)));
    EXPECT_FALSE(service.impl->forwarding.load());
    // A local move to another place on that edge crosses.
    EXPECT_TRUE(service.impl->OnLocalMouse(Move(0, left.y + 10)));
    EXPECT_TRUE(control.ReceiveType("enter"));
}

TEST_F(ControlledSideTest, AKeyPressedHereTravelsBackWithTheLeaveAndIsReleasedOnce) {
    Enter(kEdgeLeft, 32768);
    control.Send(MakeKeyRecord(256, 0xA2, 0x1d, false));
    Mouse({{"message", 512}, {"dx", -5000}, {"dy", 0}});
    const auto leave = control.ReceiveType("leave");
    ASSERT_TRUE(leave);
    EXPECT_EQ((*leave)["keys"], nlohmann::json::parse(R"([{"extended":false,"scan":29,"vk":162}])"));
    control.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(peer.deviceId); }));
    EXPECT_EQ(service.injector.KeyUps(), (std::vector<HeldKey>{{0xA2, 0x1d, false}}));
}

TEST_F(ControlledSideTest, AClosedConnectionReleasesWhatItHeldExactlyOnce) {
    Enter(kEdgeLeft, 32768);
    control.Send(MakeKeyRecord(256, 0x41, 0x1e, false));
    Mouse({{"message", 516}});
    Settle();
    control.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(peer.deviceId); }));
    EXPECT_EQ(service.injector.KeyUps(), (std::vector<HeldKey>{{0x41, 0x1e, false}}));
    EXPECT_EQ(service.injector.ButtonUpBatches(), (std::vector<std::uint32_t>{kButtonRight}));
}

// The cursor is placed on the UI thread and the records are injected on the worker: what comes right
// after an "enter" waits for the placement, in order, so the first move starts from the placed point.
TEST_F(ControlledSideTest, RecordsAfterAnEnterWaitForTheCursorPlacement) {
    control.Send({{"type", "enter"}, {"return_edge", kEdgeLeft}, {"ratio", 0}, {"buttons", kButtonLeft}});
    Mouse({{"message", 512}, {"dx", 5}, {"dy", 3}});
    control.Send(MakeKeyRecord(256, 0x41, 0x1e, false));
    Mouse({{"message", 514}});
    Settle();
    EXPECT_TRUE(MouseBatches().empty());
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(Placements(service, 1), (std::vector<ScreenPoint>{{1, 1}}));
    ASSERT_TRUE(WaitFor([&] { return MouseBatches().size() == 3; }));
    EXPECT_EQ(MouseBatches(),
              (std::vector<std::vector<MouseInput>>{
                  {{Kind::Down, {}, kButtonLeft, 0}}, {{Kind::Move, {6, 4}, 0, 0}}, {{Kind::Up, {}, kButtonLeft, 0}}}));
    EXPECT_EQ(Keys(), (std::vector<std::pair<HeldKey, bool>>{{{0x41, 0x1e, false}, false}}));
    // Later records go straight through.
    Mouse({{"message", 512}, {"dx", 1}, {"dy", 0}});
    Settle();
    EXPECT_EQ(MouseBatches().back(), (std::vector<MouseInput>{{Kind::Move, {7, 4}, 0, 0}}));
}

TEST_F(ControlledSideTest, AWindowInFrontThatRefusesInputIsReportedOnceWhileItDoes) {
    Enter(kEdgeLeft, 32768);
    Settle();
    // The "input_refused" records among everything the service sends until it has handled what came before.
    const auto refusalsUntilSettled = [&] {
        control.Send({{"type", "ping"}});
        int refusals = 0;
        for (;;) {
            const auto message = control.Receive();
            if (!message) {
                ADD_FAILURE() << "no pong";
                return refusals;
            }
            const std::string type = message->value("type", std::string());
            if (type == "pong")
                return refusals;
            if (type == "input_refused") {
                EXPECT_EQ((*message)["reason"], "elevated");
                ++refusals;
            }
        }
    };
    struct Step {
        const char* name;
        bool refusing;
        nlohmann::json record;
        int refusals;
    };
    const nlohmann::json keyDown = MakeKeyRecord(256, 0x41, 0x1e, false);
    const nlohmann::json keyUp = MakeKeyRecord(257, 0x41, 0x1e, false);
    const nlohmann::json buttonDown = {{"type", "mouse"}, {"message", 513}};
    const nlohmann::json wheel = {{"type", "mouse"}, {"message", 522}, {"data", 120}};
    const Step steps[] = {
        {"accepted key", false, keyDown, 0}, {"first refused key", true, keyUp, 1},
        {"refused again", true, keyDown, 0}, {"refused button", true, buttonDown, 0},
        {"accepted wheel", false, wheel, 0}, {"refused after accepted", true, wheel, 1},
    };
    for (const Step& step : steps) {
        {
            std::lock_guard lock(service.injector.mutex);
            service.injector.refusing = step.refusing;
        }
        control.Send(step.record);
        EXPECT_EQ(refusalsUntilSettled(), step.refusals) << step.name;
    }
}

TEST_F(ControlledSideTest, ALockedOrSwitchedAwayDesktopGetsNoInputAndThePeerIsToldWhyOnce) {
    Enter(kEdgeLeft, 32768);
    Settle();
    // The reasons of the "input_refused" records the service sends until it has handled what came before.
    const auto reasonsUntilSettled = [&] {
        control.Send({{"type", "ping"}});
        std::vector<std::string> reasons;
        for (;;) {
            const auto message = control.Receive();
            if (!message) {
                ADD_FAILURE() << "no pong";
                return reasons;
            }
            const std::string type = message->value("type", std::string());
            if (type == "pong")
                return reasons;
            if (type == "input_refused")
                reasons.push_back(message->value("reason", std::string()));
        }
    };
    const nlohmann::json keyDown = MakeKeyRecord(256, 0x41, 0x1e, false);
    const nlohmann::json keyUp = MakeKeyRecord(257, 0x41, 0x1e, false);
    const nlohmann::json buttonDown = {{"type", "mouse"}, {"message", 513}};
    const nlohmann::json move = {{"type", "mouse"}, {"message", 512}, {"dx", 3}, {"dy", 0}};
    struct Step {
        const char* name;
        InputRefusal desktop;
        nlohmann::json record;
        std::vector<std::string> reasons;
        bool injected;
    };
    const Step steps[] = {
        {"taken", InputRefusal::None, keyDown, {}, true},
        {"locked", InputRefusal::Locked, keyUp, {"locked"}, false},
        {"still locked", InputRefusal::Locked, buttonDown, {}, false},
        {"still locked, a move", InputRefusal::Locked, move, {}, false},
        {"another user", InputRefusal::OtherSession, keyDown, {"other_session"}, false},
        {"unlocked again", InputRefusal::None, keyUp, {}, true},
        {"locked once more", InputRefusal::Locked, move, {"locked"}, false},
    };
    for (const Step& step : steps) {
        {
            std::lock_guard lock(service.injector.mutex);
            service.injector.desktop = step.desktop;
        }
        const std::size_t before = Keys().size() + MouseBatches().size();
        control.Send(step.record);
        EXPECT_EQ(reasonsUntilSettled(), step.reasons) << step.name;
        EXPECT_EQ(Keys().size() + MouseBatches().size() > before, step.injected) << step.name;
    }
}

TEST_F(ControlledSideTest, AnEnterWhosePlacementCannotBeHandedOverClosesTheConnection) {
    service.env.ui.accepting = false;
    control.Send({{"type", "enter"}, {"return_edge", 1}, {"ratio", 0}});
    EXPECT_TRUE(control.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "enter cursor placement"));
}

}  // namespace
}  // namespace quorv
