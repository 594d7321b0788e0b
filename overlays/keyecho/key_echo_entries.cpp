#include "overlays/keyecho/key_echo_entries.h"

#include <algorithm>

namespace quorv {
namespace {

bool StartsGroupAlways(const std::string& label) {
    return label == "Enter" || label == "Tab" || label == "Escape";
}

template <typename Entries, typename Ended>
void EraseEnded(Entries& entries, Ended ended) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), ended), entries.end());
}

}  // namespace

std::size_t KeyLabelLength(const std::string& label) {
    return static_cast<std::size_t>(std::count_if(
        label.begin(), label.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void KeyEchoEntries::Expire(std::uint64_t now) {
    EraseEnded(groups, [now](const KeyEchoGroup& g) { return g.end <= now; });
    EraseEnded(pointers, [now](const KeyEchoTimedEvent& e) { return e.end <= now; });
    if (inputMethod && inputMethod->end <= now) {
        inputMethod.reset();
    }
}

void KeyEchoEntries::Add(const KeyEchoEvent& event, std::uint64_t now, int durationMs) {
    Expire(now);
    const std::uint64_t d = static_cast<std::uint64_t>(std::max(durationMs, 0));
    switch (event.kind) {
        case KeyEchoEvent::kKey:
            AddKey(event.text, now, durationMs);
            break;
        case KeyEchoEvent::kInputMethod:
            inputMethod = KeyEchoTimedEvent{event, now, now + std::min<std::uint64_t>(d, 1600) + 200};
            break;
        case KeyEchoEvent::kClick:
        case KeyEchoEvent::kMove:
            pointers.push_back({event, now, now + (event.kind == KeyEchoEvent::kClick ? kClickLifeMs : kMoveLifeMs)});
            if (pointers.size() > kMaxPointers) {
                pointers.pop_front();
            }
            break;
        default:
            break;
    }
}

void KeyEchoEntries::AddKey(const std::string& label, std::uint64_t now, int durationMs) {
    const bool single = KeyLabelLength(label) == 1;
    if (single && !groups.empty() && groups.back().typing) {
        std::string& last = groups.back().labels.back();
        if (last.empty() || KeyLabelLength(last) <= kMaxWordLength - 1) {
            last += label;
            lastKeyTick = now;
            return;
        }
    }
    const std::uint64_t d = static_cast<std::uint64_t>(std::max(durationMs, 0));
    const auto joinWindow = static_cast<std::uint64_t>(0.8 * static_cast<double>(d));
    if (!groups.empty() && now - lastKeyTick <= joinWindow && !StartsGroupAlways(label) &&
        groups.back().labels.size() < kMaxLabels) {
        groups.back().labels.push_back(label);
    } else {
        groups.push_back(KeyEchoGroup{{label}, false, now, now + 2 * d + 450});
        if (groups.size() > kMaxGroups) {
            groups.pop_front();
        }
    }
    groups.back().typing = single;
    lastKeyTick = now;
}

}  // namespace quorv
