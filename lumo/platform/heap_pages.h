#pragma once
// Pages of the process's heaps that hold only freed memory go back to the system. A window that closes frees
// thousands of small blocks (its widgets, texts, pictures and caches) among blocks that live on; a heap that
// keeps such pages resident holds the window's whole peak for as long as the process runs. The blocks stay
// free and usable: a page handed back reads as zeros when the heap writes into it again.

#include <cstdint>

namespace lumo {

// Hands back the whole pages inside the free blocks of the C runtime's heap and the process heap, where the
// system's heap keeps them (Wine's heap never decommits free space between live blocks; the Windows heap
// decommits large free blocks itself; glibc keeps freed memory until asked). Returns the bytes handed back
// (0 where the system does not say). Safe on any thread at any time: it holds each heap's lock while it
// walks that heap.
std::uint64_t returnFreeHeapPages();

}  // namespace lumo
