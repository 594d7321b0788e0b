#include "lumo/platform/heap_pages.h"

#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>

namespace lumo {

namespace {

constexpr ULONG_PTR kPage = 4096;
// Left alone at each end of a free block: the heap keeps its free-list links after the block's header and a
// pointer back to the header in the block's last bytes.
constexpr ULONG_PTR kFreeBlockBookkeeping = 64;
// What a heap that checks its free blocks fills them with: zeroed pages would read to it as damage.
constexpr unsigned char kFreeFill[4] = {0xEE, 0xFE, 0xEE, 0xFE};

// Only Wine's heap keeps freed pages resident between live blocks; Windows' decommits them itself.
bool heapKeepsFreedPages() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

std::uint64_t resetFreePages(HANDLE heap) {
    if (!HeapLock(heap))
        return 0;
    std::uint64_t handedBack = 0;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags != 0)  // busy, a region or an uncommitted range: plain free blocks only
            continue;
        const auto start = reinterpret_cast<ULONG_PTR>(entry.lpData);
        if (entry.cbData < 2 * kFreeBlockBookkeeping + kPage)
            continue;
        const ULONG_PTR first = (start + kFreeBlockBookkeeping + kPage - 1) & ~(kPage - 1);
        ULONG_PTR last = (start + entry.cbData - kFreeBlockBookkeeping) & ~(kPage - 1);
        // Only pages the heap has committed and can write: a free block is not read or reset past them.
        MEMORY_BASIC_INFORMATION pages{};
        if (last <= first || VirtualQuery(reinterpret_cast<void*>(first), &pages, sizeof pages) != sizeof pages ||
            pages.State != MEM_COMMIT || pages.Protect != PAGE_READWRITE)
            continue;
        last = std::min(last, reinterpret_cast<ULONG_PTR>(pages.BaseAddress) + pages.RegionSize);
        if (std::memcmp(reinterpret_cast<const void*>(first), kFreeFill, sizeof kFreeFill) == 0)
            break;  // this heap checks what its free blocks hold
        if (VirtualAlloc(reinterpret_cast<void*>(first), last - first, MEM_RESET, PAGE_READWRITE))
            handedBack += last - first;
    }
    HeapUnlock(heap);
    return handedBack;
}

}  // namespace

std::uint64_t returnFreeHeapPages() {
    if (!heapKeepsFreedPages())
        return 0;
    // The C runtime's heap (malloc and new) and the process heap (the system's libraries): both lock on every
    // call, so holding the lock keeps every other thread out while free blocks are handed back. A heap made
    // without serialisation could be written by its owner during the walk and is left alone.
    HANDLE runtimeHeap = reinterpret_cast<HANDLE>(_get_heap_handle());
    HANDLE processHeap = GetProcessHeap();
    std::uint64_t handedBack = runtimeHeap != nullptr ? resetFreePages(runtimeHeap) : 0;
    if (processHeap != nullptr && processHeap != runtimeHeap)
        handedBack += resetFreePages(processHeap);
    return handedBack;
}

}  // namespace lumo
