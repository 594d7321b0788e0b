#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lumo/platform/heap_pages.h"
#include "tests/support/wine_detection_win.h"

namespace lumo {
namespace {

std::uint64_t residentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// A closed window's memory as the heap sees it: thousands of small blocks freed among a few that live on (every
// eighth here), so no freed run reaches the heap's end, where the heap would give it back by itself.
TEST(HeapPagesTest, FreedBlocksBetweenLiveOnesLeaveTheWorkingSetAndStayUsable) {
    constexpr std::size_t kBlocks = 4096;
    constexpr std::size_t kBlockBytes = 8192;  // small blocks: inside the heap, not mappings of their own
    std::vector<unsigned char*> blocks(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks[i] = static_cast<unsigned char*>(std::malloc(kBlockBytes));
        ASSERT_NE(blocks[i], nullptr);
        std::memset(blocks[i], static_cast<int>(i & 0x7F) + 1, kBlockBytes);
    }
    std::uint64_t freed = 0;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        if (i % 8 != 7) {
            std::free(blocks[i]);
            blocks[i] = nullptr;
            freed += kBlockBytes;
        }
    }
    const std::uint64_t before = residentBytes();
    const std::uint64_t handedBack = returnFreeHeapPages();
    const std::uint64_t after = residentBytes();
    std::printf("[heap pages] freed %.1f MiB, handed back %.1f MiB, resident %.1f -> %.1f MiB\n",
                freed / 1048576.0, handedBack / 1048576.0, before / 1048576.0, after / 1048576.0);

    // The blocks that live on are untouched, and the heap serves new blocks from the pages handed back.
    for (std::size_t i = 7; i < kBlocks; i += 8) {
        const unsigned char expected = static_cast<unsigned char>((i & 0x7F) + 1);
        ASSERT_EQ(blocks[i][0], expected) << "block " << i;
        ASSERT_EQ(blocks[i][kBlockBytes - 1], expected) << "block " << i;
    }
    std::vector<unsigned char*> again;
    for (std::size_t i = 0; i < kBlocks / 2; ++i) {
        again.push_back(static_cast<unsigned char*>(std::malloc(kBlockBytes)));
        ASSERT_NE(again.back(), nullptr);
        std::memset(again.back(), 0x5A, kBlockBytes);
    }
    EXPECT_TRUE(HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, nullptr));
    for (unsigned char* block : again)
        std::free(block);
    for (unsigned char* block : blocks)
        std::free(block);

    if (!quorv::test_support::RunningUnderWine()) {
        EXPECT_EQ(handedBack, 0u) << "Windows' heap decommits free space itself";
        return;
    }
    EXPECT_GE(handedBack, freed * 3 / 4) << "the free blocks' inner pages are handed back";
    EXPECT_LT(after + freed / 2, before) << "and leave the working set";
}

}  // namespace
}  // namespace lumo
