#pragma once
// What the key echo overlay shows and for how long: the echo events the frame hands over, the style read
// from the settings, and the live entries (groups of key caps, pointer rings and dots, the input-method
// badge) with their start and end ticks in milliseconds.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/color.h"

namespace quorv {

// Code points of a label, counted as the bytes that are not UTF-8 continuation bytes.
std::size_t KeyLabelLength(const std::string& label);

struct KeyEchoEvent {
    static constexpr int kNone = 0;  // refreshes the style only
    static constexpr int kKey = 1;
    static constexpr int kInputMethod = 2;
    static constexpr int kClick = 3;
    static constexpr int kMove = 4;

    int kind = kNone;
    std::string text;  // the key label (kind 1); the button tag "right", "middle" or any other (kind 3)
    float x = 0.0f;    // position as fractions of the monitor rectangle (kinds 2 to 4)
    float y = 0.0f;
    int native = 0;  // 1: the input method switched to native-language input (kind 2)
};

struct KeyEchoStyle {
    int displayDurationMs = 3000;
    float fontSize = 20.0f;
    float positionXPercent = 4.0f;
    float positionYPercent = 6.0f;
    std::string anchor = "top_left";
    std::string nativeLabel;
    std::string englishLabel;
    lumo::Color fontColor{1.0f, 1.0f, 1.0f, 1.0f};
    lumo::Color backgroundColor = lumo::Color::fromRgb(0x2f3136, 0.75f);
    lumo::Color leftClickColor = lumo::Color::fromRgb(0x38bdf8, 1.0f);
    lumo::Color rightClickColor = lumo::Color::fromRgb(0xfb7185, 1.0f);
    lumo::Color middleClickColor = lumo::Color::fromRgb(0xfbbf24, 1.0f);
    bool animate = true;
    friend bool operator==(const KeyEchoStyle&, const KeyEchoStyle&) = default;
};

struct KeyEchoTimedEvent {
    KeyEchoEvent event;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

struct KeyEchoGroup {
    std::vector<std::string> labels;  // at most kMaxLabels
    bool typing = false;              // the label added last was a single character
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

class KeyEchoEntries {
public:
    static constexpr std::size_t kMaxGroups = 8;
    static constexpr std::size_t kMaxLabels = 8;
    static constexpr std::size_t kMaxPointers = 90;
    static constexpr std::size_t kMaxWordLength = 25;  // code points of a typed word
    static constexpr std::uint64_t kClickLifeMs = 960;
    static constexpr std::uint64_t kMoveLifeMs = 760;

    // Drops every entry whose end tick is at or before now.
    void Expire(std::uint64_t now);
    // Adds the event at now with the display duration durationMs (after an Expire at now).
    void Add(const KeyEchoEvent& event, std::uint64_t now, int durationMs);

    bool Empty() const { return groups.empty() && pointers.empty() && !inputMethod; }

    std::deque<KeyEchoGroup> groups;         // oldest first
    std::deque<KeyEchoTimedEvent> pointers;  // clicks and moves, oldest first
    std::optional<KeyEchoTimedEvent> inputMethod;
    std::uint64_t lastKeyTick = 0;

private:
    void AddKey(const std::string& label, std::uint64_t now, int durationMs);
};

}  // namespace quorv
