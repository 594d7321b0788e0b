// screenshot-cycles-bench.exe: what the region screenshot overlay keeps per capture. The program's own
// controller, overlay and toolbar (the real surface, its render thread, the system's text engine) show a
// capture and close it (as Escape does), again and again in one process; after each close, once the overlay's
// render thread has ended and the UI thread is quiet: the live bytes of all of the process's heaps (walked
// block by block; this program's own snapshots of them left out), the bytes those heaps have committed and the
// resident memory (less the snapshots' pages). Live bytes that stay flat while the committed bytes and the
// resident memory grow are the heaps' and the system's own share, not memory the program holds. Then a census
// of the blocks that a middle capture made and that were still alive after the last one, by heap and size,
// with the vtable of those whose first word is one of this program (resolve it with
// `nm -C screenshot-cycles-bench.exe`), the first words of one of them and the live block that holds it.
// Blocks of 24 bytes that begin 00000000 00000002 and that no live block holds are the thread library's state
// of a recursive mutex, made at its first lock and left behind by std::recursive_mutex's destructor with this
// toolchain's threads (base::RecursiveMutex gives it back).
//
//   screenshot-cycles-bench.exe [CYCLES] [--all]     (default 10 cycles; --all: the first words of each block)
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/screenshot-cycles-bench.exe`.

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "lumo/platform/win32_window.h"
#include "tests/capture/screenshot/screenshot_controller_rig_win.h"
#include "tests/overlays/message_pump_win.h"

namespace {

using namespace quorv;

struct Block {
    std::size_t heap;
    std::uintptr_t address;
    std::size_t size;
    bool operator<(const Block& other) const {
        return std::tie(heap, address, size) < std::tie(other.heap, other.address, other.size);
    }
};

// Every busy block of every heap of the process.
// The snapshots this program keeps: not counted.
std::vector<std::vector<Block>> after;  // the live blocks after each cycle

bool Snapshot(std::uintptr_t address) {
    return std::any_of(after.begin(), after.end(), [address](const std::vector<Block>& blocks) {
        return reinterpret_cast<std::uintptr_t>(blocks.data()) == address;
    });
}

// Sorted, in one block of its own (a snapshot adds no blocks of the sizes it counts).
std::vector<Block> LiveBlocks(std::size_t& bytes, std::size_t& committed) {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::vector<Block> blocks;
    blocks.reserve(200000);
    bytes = 0;
    committed = 0;
    for (std::size_t i = 0; i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_REGION)
                committed += entry.Region.dwCommittedSize;
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && !Snapshot(reinterpret_cast<std::uintptr_t>(entry.lpData)) &&
                entry.lpData != blocks.data()) {
                bytes += entry.cbData;
                if (blocks.size() < blocks.capacity())  // no allocation while a heap is locked
                    blocks.push_back({i, reinterpret_cast<std::uintptr_t>(entry.lpData), entry.cbData});
            }
        }
        HeapUnlock(heaps[i]);
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// The resident memory less the pages the snapshots wrote.
std::size_t ResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0;
    std::size_t snapshots = 0;
    for (const std::vector<Block>& blocks : after)
        snapshots += (blocks.size() * sizeof(Block) + 4095) / 4096 * 4096;
    return counters.WorkingSetSize > snapshots ? counters.WorkingSetSize - snapshots : 0;
}

double Mb(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The offset of a block's first word inside this program's image (a vtable there names the block's class).
std::optional<std::uintptr_t> ImageOffset(std::uintptr_t address) {
    const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const std::uintptr_t first = *reinterpret_cast<const std::uintptr_t*>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    if (first < start || first >= start + nt->OptionalHeader.SizeOfImage)
        return std::nullopt;
    return first - start + nt->OptionalHeader.ImageBase;
}

struct Overlay : ScreenshotControllerRig {
    // One capture shown and closed; false when it did not show or close.
    bool Cycle() {
        if (!ShowOverlay(L"cycle"))
            return false;
        // A few frames drawn, as a user's first look at the overlay gives.
        PumpPastTimer(300);
        frame.Close();
        if (!PumpUntil([&] { return !frame.IsRequested(); }, 10000))
            return false;
        // Settled: the render thread ended and the pool's jobs are done.
        const lumo::Win32Window* window = frame.Popup().Window();
        PumpUntil([&] { return window == nullptr || !window->isRenderThreadRunning(); }, 10000);
        background.Join();
        PumpPastTimer(500);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int cycles = 10;
    bool allWords = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--all")
            allWords = true;
        else
            cycles = std::max(5, std::atoi(argv[i]));
    }
    Overlay overlay;
    std::vector<std::size_t> bytes;
    after.reserve(static_cast<std::size_t>(cycles));
    std::printf("cycle  live heap MB  change KB  heap committed MB  resident MB (less the snapshots)\n");
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (!overlay.Cycle()) {
            std::fprintf(stderr, "capture %d did not show or close\n", cycle);
            return 1;
        }
        std::size_t live = 0, committed = 0;
        after.push_back(LiveBlocks(live, committed));
        const double change = bytes.empty() ? 0.0 : (double(live) - double(bytes.back())) / 1024.0;
        bytes.push_back(live);
        std::printf("%5d  %12.2f  %+9.1f  %17.2f  %11.2f\n", cycle, Mb(live), change, Mb(committed),
                    Mb(ResidentBytes()));
        std::fflush(stdout);
    }
    const std::size_t from = static_cast<std::size_t>(cycles) / 2 - 1;
    std::printf("live heap kept per capture after the third: %+.1f KB\n",
                (double(bytes.back()) - double(bytes[2])) / 1024.0 / double(cycles - 3));

    // The blocks capture `from + 2` made (absent after capture `from + 1`) and still alive after the last one.
    std::map<std::tuple<std::size_t, std::size_t, std::uintptr_t>, int> census;  // heap, size, vtable -> count
    std::map<std::tuple<std::size_t, std::size_t, std::uintptr_t>, std::vector<std::uintptr_t>> sample;
    std::size_t keptBytes = 0;
    for (const Block& block : after[from + 1]) {
        const auto alive = [&block](const std::vector<Block>& blocks) {
            return std::binary_search(blocks.begin(), blocks.end(), block);
        };
        if (alive(after[from]) || !alive(after.back()))
            continue;
        keptBytes += block.size;
        const std::uintptr_t vtable = block.size >= sizeof(void*) ? ImageOffset(block.address).value_or(0) : 0;
        ++census[{block.heap, block.size, vtable}];
        sample[{block.heap, block.size, vtable}].push_back(block.address);
    }
    std::printf("blocks made by capture %zu and alive after capture %d: %.1f KB\n", from + 2, cycles,
                double(keptBytes) / 1024.0);
    std::printf("  heap      size  count  vtable in image  first words of one (--all: of each)\n");
    for (const auto& [key, count] : census) {
        const auto& [heap, size, vtable] = key;
        std::printf("  %4zu  %8zu  %5d  %15llx ", heap, size, count, static_cast<unsigned long long>(vtable));
        for (std::size_t n = 0; n < std::min<std::size_t>(sample[key].size(), allWords ? 40 : 1); ++n) {
            const auto* words = reinterpret_cast<const unsigned long long*>(sample[key][n]);
            std::printf(n ? "\n%45s" : "", "");
            for (std::size_t i = 0; i < std::min<std::size_t>(size / sizeof(void*), 4); ++i)
                std::printf(" %016llx", words[i]);
        }
        std::printf("\n");
        // Who points at the first one: the live blocks holding its address.
        const std::uintptr_t target = sample[key].front();
        bool held = false;
        for (const Block& owner : after.back()) {
            const auto* words = reinterpret_cast<const std::uintptr_t*>(owner.address);
            for (std::size_t i = 0; i < owner.size / sizeof(void*); ++i) {
                if (words[i] >= target && words[i] < target + size) {
                    std::printf("%45s held by a block of %zu bytes in heap %zu, vtable %llx, at word %zu\n", "",
                                owner.size, owner.heap,
                                static_cast<unsigned long long>(ImageOffset(owner.address).value_or(0)), i);
                    held = true;
                    break;
                }
            }
        }
        if (!held)
            std::printf("%45s held by no live block\n", "");
    }
    return 0;
}
