#include "base/thread_names.h"

#include <array>
#include <atomic>

namespace base {
namespace {

constexpr std::size_t kEntries = 128;

// One thread's name. `id` 0 is a free entry; a writer owns the entry whose id it set. The characters are
// atomics so that a crashing thread may read an entry while its owner writes it (it then reads a name cut
// short or mixed, never beyond the entry); `version` is odd while a write is in progress.
struct Entry {
    std::atomic<std::uint32_t> id{0};
    std::atomic<std::uint32_t> version{0};
    std::array<std::atomic<char>, kThreadNameCapacity> name{};
};

std::array<Entry, kEntries> entries;

Entry* Find(std::uint32_t threadId) noexcept {
    for (Entry& entry : entries) {
        if (entry.id.load(std::memory_order_acquire) == threadId)
            return &entry;
    }
    return nullptr;
}

}  // namespace

void NameThread(std::uint32_t threadId, std::string_view name) noexcept {
    if (threadId == 0)
        return;
    Entry* entry = Find(threadId);
    for (std::size_t i = 0; entry == nullptr && i < kEntries; ++i) {
        std::uint32_t free = 0;
        if (entries[i].id.compare_exchange_strong(free, threadId, std::memory_order_acq_rel))
            entry = &entries[i];
    }
    if (entry == nullptr)
        return;
    entry->version.fetch_add(1, std::memory_order_acq_rel);
    const std::size_t length = name.size() < kThreadNameCapacity - 1 ? name.size() : kThreadNameCapacity - 1;
    for (std::size_t i = 0; i < kThreadNameCapacity; ++i)
        entry->name[i].store(i < length ? name[i] : '\0', std::memory_order_relaxed);
    entry->version.fetch_add(1, std::memory_order_release);
}

void ForgetThreadName(std::uint32_t threadId) noexcept {
    if (threadId == 0)
        return;
    if (Entry* entry = Find(threadId)) {
        entry->name[0].store('\0', std::memory_order_relaxed);
        entry->id.store(0, std::memory_order_release);
    }
}

bool ThreadNameOf(std::uint32_t threadId, char* out, std::size_t capacity) noexcept {
    if (out == nullptr || capacity == 0)
        return false;
    out[0] = '\0';
    const Entry* entry = threadId != 0 ? Find(threadId) : nullptr;
    if (entry == nullptr)
        return false;
    // A few tries for a copy no write overlapped; the last one is taken as it is.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::uint32_t before = entry->version.load(std::memory_order_acquire);
        std::size_t i = 0;
        for (; i + 1 < capacity && i < kThreadNameCapacity; ++i) {
            const char c = entry->name[i].load(std::memory_order_relaxed);
            if (c == '\0')
                break;
            out[i] = c;
        }
        out[i] = '\0';
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && entry->version.load(std::memory_order_relaxed) == before)
            break;
    }
    return out[0] != '\0';
}

}  // namespace base
