#pragma once
// A fixed table of records that a crash filter can still read and act on: no allocation and no lock. A
// slot is claimed by swapping its state from free to writing, filled, then published as used. Every
// other use of a record holds its slot alone the same way (used to writing) while it compares or copies
// the record, then gives it back as used or frees it, so no record is read while another thread fills
// its slot again. A slot another thread holds is waited for (it holds it for one comparison or copy),
// a bounded number of tries: a holder that never gives it back is a stopped thread, and the slot is then
// passed over.

#include <atomic>
#include <cstddef>
#include <thread>

namespace quorv::Utils {

template <typename Record, std::size_t Capacity>
class CrashSafeTable {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // False when every slot is taken.
    bool Add(const Record& record) noexcept {
        for (Slot& slot : slots_) {
            int expected = kFree;
            if (slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) {
                slot.record = record;
                slot.state.store(kUsed, std::memory_order_release);
                return true;
            }
        }
        return false;
    }

    template <typename Match>
    bool Contains(Match match) noexcept {
        for (Slot& slot : slots_) {
            if (!Hold(slot))
                continue;
            const bool found = match(slot.record);
            slot.state.store(kUsed, std::memory_order_release);
            if (found)
                return true;
        }
        return false;
    }

    // Frees every used slot whose record matches.
    template <typename Match>
    void RemoveIf(Match match) noexcept {
        for (Slot& slot : slots_) {
            if (!Hold(slot))
                continue;
            const bool remove = match(slot.record);
            slot.state.store(remove ? kFree : kUsed, std::memory_order_release);
        }
    }

    // Calls `visit` with a copy of every used record; the records stay.
    template <typename Visit>
    void ForEach(Visit visit) noexcept {
        CopyEach(visit, kUsed);
    }

    // Frees every used slot, then calls `visit` with its record.
    template <typename Visit>
    void TakeEach(Visit visit) noexcept {
        CopyEach(visit, kFree);
    }

    // The used slots at this moment (one that another thread holds for a moment is not counted).
    std::size_t Count() const noexcept {
        std::size_t count = 0;
        for (const Slot& slot : slots_)
            count += slot.state.load(std::memory_order_acquire) == kUsed ? 1 : 0;
        return count;
    }

private:
    // Tries at a slot another thread holds before it is passed over.
    static constexpr int kHoldTries = 10000;

    enum : int { kFree = 0, kWriting = 1, kUsed = 2 };
    struct Slot {
        std::atomic<int> state{kFree};
        Record record{};
    };

    // Takes a used slot for this thread alone (used to writing): false when the slot is free, or still
    // held by another thread after kHoldTries tries.
    static bool Hold(Slot& slot) noexcept {
        for (int tries = 0; tries < kHoldTries; ++tries) {
            int expected = kUsed;
            if (slot.state.compare_exchange_weak(expected, kWriting, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
                return true;
            if (expected == kFree)
                return false;
            if (expected == kWriting)
                std::this_thread::yield();
        }
        return false;
    }

    // Copies the record of every used slot, leaves the slot in state `after` (used or free), then calls
    // `visit` with the copy, the slot no longer held.
    template <typename Visit>
    void CopyEach(Visit& visit, int after) noexcept {
        for (Slot& slot : slots_) {
            if (!Hold(slot))
                continue;
            const Record record = slot.record;
            slot.state.store(after, std::memory_order_release);
            visit(record);
        }
    }

    Slot slots_[Capacity];
};

}  // namespace quorv::Utils
