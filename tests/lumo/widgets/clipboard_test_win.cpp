#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "lumo/widgets/clipboard.h"

namespace lumo {
namespace {

TEST(Clipboard, TextOutsideTheBasicPlaneSurvivesARoundTrip) {
    const std::unique_ptr<Clipboard> clipboard = makeSystemClipboard();
    const std::string text = "Grüße 😀 ✓ 𝄞";
    clipboard->writeText(text);
    EXPECT_EQ(clipboard->readText(), text);
    clipboard->writeText("");
    EXPECT_EQ(clipboard->readText(), "");
}

TEST(Clipboard, WritesFromTwoThreadsShareOneOwnerThatPumps) {
    std::unique_ptr<Clipboard> clipboard = makeSystemClipboard();
    HWND owners[2] = {};
    DWORD writers[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::thread([&, i] {
            writers[i] = GetCurrentThreadId();
            clipboard->writeText("from thread " + std::to_string(i));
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
    EXPECT_EQ(clipboard->readText(), "from thread 1");
    clipboard.reset();
    EXPECT_FALSE(IsWindow(owners[0])) << "the owner and its thread end with the clipboard";
}

}  // namespace
}  // namespace lumo
