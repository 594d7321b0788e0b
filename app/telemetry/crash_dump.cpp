#include "app/telemetry/crash_dump.h"

namespace quorv {
namespace {

// Appends text; false when it does not fit with the terminating zero.
bool Put(wchar_t* out, std::size_t capacity, std::size_t& length, const wchar_t* text) noexcept {
    for (; *text != L'\0'; ++text) {
        if (length + 1 >= capacity)
            return false;
        out[length++] = *text;
    }
    return true;
}

bool PutNumber(wchar_t* out, std::size_t capacity, std::size_t& length, std::uint64_t value, unsigned base,
               unsigned minDigits) noexcept {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t digits[24];
    unsigned count = 0;
    do {
        digits[count++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    while (count < minDigits)
        digits[count++] = L'0';
    while (count > 0) {
        if (length + 1 >= capacity)
            return false;
        out[length++] = digits[--count];
    }
    return true;
}

}  // namespace

std::size_t FormatDumpFileName(wchar_t* out, std::size_t capacity, std::uint32_t code, std::uint32_t processId,
                               std::uint32_t threadId, std::uint64_t tick) noexcept {
    if (out == nullptr || capacity == 0)
        return 0;
    std::size_t length = 0;
    const bool fits = Put(out, capacity, length, L"crash-") && PutNumber(out, capacity, length, code, 16, 8) &&
                      Put(out, capacity, length, L"-") && PutNumber(out, capacity, length, processId, 10, 1) &&
                      Put(out, capacity, length, L"-") && PutNumber(out, capacity, length, threadId, 10, 1) &&
                      Put(out, capacity, length, L"-") && PutNumber(out, capacity, length, tick, 10, 1) &&
                      Put(out, capacity, length, L".dmp");
    out[fits ? length : 0] = L'\0';
    return fits ? length : 0;
}

}  // namespace quorv
