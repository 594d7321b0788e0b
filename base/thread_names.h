#pragma once
// Names of the program's threads by their system thread id ("ui", "hook", "render KeyEcho", "pool 2"), kept
// so that a crashing thread can say which thread it is: a fixed table, written and read without a lock or an
// allocation. A thread names itself when it starts and forgets its name when it ends; a name longer than the
// table's entries is cut. When every entry is taken, a new name is not kept.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

inline constexpr std::size_t kThreadNameCapacity = 32;  // bytes, with the terminating zero

void NameThread(std::uint32_t threadId, std::string_view name) noexcept;
void ForgetThreadName(std::uint32_t threadId) noexcept;
// Copies the thread's name, zero-terminated, into out (at most capacity bytes); false, with out empty, when
// the thread has none.
bool ThreadNameOf(std::uint32_t threadId, char* out, std::size_t capacity) noexcept;

// The calling thread's system id (the same id the system reports in a crash).
std::uint32_t CurrentThreadId() noexcept;
inline void NameCurrentThread(std::string_view name) noexcept {
    NameThread(CurrentThreadId(), name);
}
inline void ForgetCurrentThreadName() noexcept {
    ForgetThreadName(CurrentThreadId());
}

}  // namespace base
