#include "app/util/utils_input_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/marked_input_recorder_win.h"

namespace quorv::Utils {
namespace {

using SeenEvent = test_support::RecordedInput;
using TaggedInputRecorder = test_support::MarkedInputRecorder;

TEST(UtilsSendKeyChordWin, AChordArrivesInOrderWithTheMarker) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    SendKeyChord({VK_CONTROL, VK_SHIFT, 'R'});
    EXPECT_EQ(recorder.WaitFor(6), (std::vector<SeenEvent>{{VK_CONTROL, false, false},
                                                           {VK_SHIFT, false, false},
                                                           {'R', false, false},
                                                           {'R', true, false},
                                                           {VK_SHIFT, true, false},
                                                           {VK_CONTROL, true, false}}));
}

TEST(UtilsSendKeyChordWin, ExtendedKeysAndMouseButtonsAreTaggedToo) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    SendKeyChord({VK_RMENU});
    SendKeyChord({VK_MBUTTON});
    std::vector<SeenEvent> events = recorder.WaitFor(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, static_cast<DWORD>(VK_RMENU));
    EXPECT_TRUE(events[0].extended);
    EXPECT_TRUE(events[1].extended && events[1].up);
    EXPECT_EQ(events[2], (SeenEvent{WM_MBUTTONDOWN, false, false}));
    EXPECT_EQ(events[3], (SeenEvent{WM_MBUTTONUP, true, false}));
}

// Injected keys carry the layout's scan code (what a remote-desktop or virtual-machine window reads), and a key
// whose scan code is extended (right Ctrl, the arrows) is sent extended.
TEST(UtilsSendKeyChordWin, KeysCarryTheirScanCodes) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    const HKL layout = GetKeyboardLayout(0);
    SendKeyChord({VK_CONTROL, 'A'});
    SendKeyChord({VK_RCONTROL});
    SendKeyChord({VK_LEFT});
    const std::vector<SeenEvent> events = recorder.WaitFor(8);
    ASSERT_EQ(events.size(), 8u);
    const std::vector<DWORD> scans = recorder.ScanCodes();
    ASSERT_EQ(scans.size(), 8u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const KeyScan expected = SplitScanCode(MapVirtualKeyExW(events[i].code, MAPVK_VK_TO_VSC_EX, layout));
        EXPECT_NE(expected.scan, 0u) << "the layout maps key " << events[i].code;
        EXPECT_EQ(scans[i], expected.scan) << "key " << events[i].code;
        if (expected.extended) {
            EXPECT_TRUE(events[i].extended) << "key " << events[i].code;
        }
    }
}

TEST(UtilsStepVolumeWin, SendsOnePressPerTwoUnits) {
    TaggedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    StepVolume(6);
    StepVolume(-1);
    ToggleMute();
    std::vector<SeenEvent> events = recorder.WaitFor(10);
    std::vector<DWORD> downs;
    for (const auto& e : events) {
        if (!e.up) {
            downs.push_back(e.code);
        }
    }
    EXPECT_EQ(downs, (std::vector<DWORD>{VK_VOLUME_UP, VK_VOLUME_UP, VK_VOLUME_UP, VK_VOLUME_DOWN, VK_VOLUME_MUTE}));
}

}  // namespace
}  // namespace quorv::Utils
