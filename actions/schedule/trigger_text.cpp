#include "actions/schedule/trigger_text.h"

#include <charconv>
#include <limits>

#include "app/util/clock.h"

namespace quorv {
namespace {

constexpr std::int64_t kLargestInt64 = std::numeric_limits<std::int64_t>::max();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::int64_t UnitMs(char unit) {
    switch (unit) {
        case 'd':
            return 86'400'000;
        case 'h':
            return 3'600'000;
        case 'm':
            return 60'000;
        case 's':
            return 1'000;
        default:
            return 0;
    }
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitComma(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(TrimSpaces(text.substr(start)));
            return pieces;
        }
        pieces.push_back(TrimSpaces(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

std::optional<std::int32_t> ParseWholeInt(std::string_view text) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<std::int64_t> ParseDuration(std::string_view text) {
    const std::string lower = LowerAscii(TrimSpaces(text));
    if (lower.empty())
        return std::nullopt;
    const std::size_t size = lower.size();
    std::size_t at = 0;
    std::int64_t sum = 0;
    for (;;) {
        while (at < size && IsSpace(lower[at]))
            ++at;
        if (at == size)
            break;
        if (!IsDigit(lower[at]))
            return std::nullopt;
        const std::size_t digitsBegin = at;
        while (at < size && IsDigit(lower[at]))
            ++at;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(lower.data() + digitsBegin, lower.data() + at, value);
        if (error != std::errc() || end != lower.data() + at)
            return std::nullopt;
        while (at < size && IsSpace(lower[at]))
            ++at;
        if (at == size)
            return std::nullopt;
        const std::int64_t unit = UnitMs(lower[at]);
        if (unit == 0)
            return std::nullopt;
        ++at;
        if (at < size && !IsSpace(lower[at]) && !IsDigit(lower[at]))
            return std::nullopt;
        if ((kLargestInt64 - sum) / unit < value)
            return std::nullopt;
        sum += value * unit;
    }
    if (sum <= 0)
        return std::nullopt;
    return sum;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseClockTime(std::string_view text) {
    const std::string trimmed = TrimSpaces(text);
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto hour = ParseWholeInt(std::string_view(trimmed).substr(0, colon));
    const auto minute = ParseWholeInt(std::string_view(trimmed).substr(colon + 1));
    if (!hour || !minute)
        return std::nullopt;
    if (static_cast<std::uint32_t>(*hour) > 23 || static_cast<std::uint32_t>(*minute) > 59)
        return std::nullopt;
    return std::pair{*hour, *minute};
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseAlignedEvery(std::string_view text) {
    constexpr std::string_view kEvery = "every ";
    constexpr std::string_view kAt = " at ";
    constexpr std::int64_t kHourMs = 3'600'000;
    const std::string lower = LowerAscii(TrimSpaces(text));
    if (lower.size() < kEvery.size() || lower.compare(0, kEvery.size(), kEvery) != 0)
        return std::nullopt;
    const std::size_t at = lower.find(kAt);
    if (at == std::string::npos || at < kEvery.size())
        return std::nullopt;
    const auto duration = ParseDuration(std::string_view(lower).substr(kEvery.size(), at - kEvery.size()));
    if (!duration)
        return std::nullopt;
    const std::int64_t hours = *duration / kHourMs;
    if (hours * kHourMs != *duration || hours < 1 || hours > 24)
        return std::nullopt;
    const std::string minuteText = TrimSpaces(std::string_view(lower).substr(at + kAt.size()));
    if (minuteText.size() != 3 || minuteText[0] != ':' || !IsDigit(minuteText[1]) || !IsDigit(minuteText[2])) {
        return std::nullopt;
    }
    const std::int32_t minute = (minuteText[1] - '0') * 10 + (minuteText[2] - '0');
    if (minute >= 60)
        return std::nullopt;
    return std::pair{static_cast<std::int32_t>(hours), minute};
}

bool FitsSteadyDeadline(std::int64_t steadyNow, std::int64_t durationMs) {
    if (durationMs <= 0)
        return false;
    if (steadyNow < 0)
        return durationMs <= kLargestInt64 / kSteadyUnitsPerMs;
    return (kLargestInt64 - steadyNow) / kSteadyUnitsPerMs >= durationMs;
}

}  // namespace quorv
