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

bool PutText(char* out, std::size_t capacity, std::size_t& length, const char* text) noexcept {
    for (; *text != '\0'; ++text) {
        if (length + 1 >= capacity)
            return false;
        out[length++] = *text;
    }
    return true;
}

bool PutHex(char* out, std::size_t capacity, std::size_t& length, std::uint64_t value, unsigned digits) noexcept {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned i = digits; i > 0; --i) {
        if (length + 1 >= capacity)
            return false;
        out[length++] = kDigits[(value >> (4 * (i - 1))) & 0xF];
    }
    return true;
}

bool PutDecimal(char* out, std::size_t capacity, std::size_t& length, std::uint64_t value) noexcept {
    char digits[24];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        if (length + 1 >= capacity)
            return false;
        out[length++] = digits[--count];
    }
    return true;
}

}  // namespace

std::size_t FormatCrashLine(char* out, std::size_t capacity, std::uint32_t code, std::uint64_t address,
                            std::uint32_t threadId, const char* threadName) noexcept {
    if (out == nullptr || capacity == 0)
        return 0;
    std::size_t length = 0;
    const bool named = threadName != nullptr && threadName[0] != '\0';
    // Each step stops at the end of the buffer; what fitted is kept.
    (void)(PutText(out, capacity, length, "[Crash] unhandled exception ") && PutHex(out, capacity, length, code, 8) &&
           PutText(out, capacity, length, " at 0x") && PutHex(out, capacity, length, address, 16) &&
           PutText(out, capacity, length, " on thread ") && PutDecimal(out, capacity, length, threadId) &&
           (!named || (PutText(out, capacity, length, " (") && PutText(out, capacity, length, threadName) &&
                       PutText(out, capacity, length, ")"))));
    out[length] = '\0';
    return length;
}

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
