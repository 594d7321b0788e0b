#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "lumo/widgets/clipboard.h"

namespace lumo {
namespace {

TEST(Clipboard, TextOutsideTheBasicPlaneSurvivesARoundTrip) {
    const std::string text = "Grüße 😀 ✓ 𝄞";
    writeClipboardText(text);
    EXPECT_EQ(readClipboardText(), text);
    writeClipboardText("");
    EXPECT_EQ(readClipboardText(), "");
}

TEST(Clipboard, WritesFromTwoThreadsShareOneOwnerThatPumps) {
    HWND owners[2] = {};
    DWORD writers[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::thread([&, i] {
            writers[i] = GetCurrentThreadId();
            writeClipboardText("from thread " + std::to_string(i));
            if (OpenClipboard(nullptr)) {
                owners[i] = GetClipboardOwner();
                CloseClipboard();
            }
        }).join();
    }
    ASSERT_NE(owners[0], nullptr);
    EXPECT_EQ(owners[0], owners[1]);
    const DWORD ownerThread = GetWindowThreadProcessId(owners[0], nullptr);
    EXPECT_NE(ownerThread, writers[0]);
    EXPECT_NE(ownerThread, writers[1]);
    EXPECT_NE(ownerThread, GetCurrentThreadId());
    // The owner answers messages at once: its thread pumps.
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(owners[0], WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
    EXPECT_EQ(readClipboardText(), "from thread 1");
}

}  // namespace
}  // namespace lumo
