#pragma once
// A fixed table of records that a crash filter can still read and act on: no allocation, no lock and
// no waiting. A slot is claimed by swapping its state from free to writing, filled, then published as
// used; a record is taken back by swapping used to writing, read, then freed.

#include <atomic>
#include <cstddef>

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
    bool Contains(Match match) const noexcept {
        for (const Slot& slot : slots_) {
            if (slot.state.load(std::memory_order_acquire) == kUsed && match(slot.record))
                return true;
        }
        return false;
    }

    // Frees every used slot whose record matches.
    template <typename Match>
    void RemoveIf(Match match) noexcept {
        for (Slot& slot : slots_) {
            int expected = kUsed;
            if (slot.state.load(std::memory_order_acquire) != kUsed || !match(slot.record))
                continue;
            slot.state.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel);
        }
    }

    // Calls `visit` with every used record; the records stay.
    template <typename Visit>
    void ForEach(Visit visit) const noexcept {
        for (const Slot& slot : slots_) {
            if (slot.state.load(std::memory_order_acquire) == kUsed)
                visit(slot.record);
        }
    }

    // Frees every used slot, then calls `visit` with its record.
    template <typename Visit>
    void TakeEach(Visit visit) noexcept {
        for (Slot& slot : slots_) {
            int expected = kUsed;
            if (!slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel))
                continue;
            const Record record = slot.record;
            slot.state.store(kFree, std::memory_order_release);
            visit(record);
        }
    }

    std::size_t Count() const noexcept {
        std::size_t count = 0;
        for (const Slot& slot : slots_)
            count += slot.state.load(std::memory_order_acquire) == kUsed ? 1 : 0;
        return count;
    }

private:
    enum : int { kFree = 0, kWriting = 1, kUsed = 2 };
    struct Slot {
        std::atomic<int> state{kFree};
        Record record{};
    };
    Slot slots_[Capacity];
};

}  // namespace quorv::Utils
