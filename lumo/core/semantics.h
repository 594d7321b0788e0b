#pragma once

#include <cstdint>
#include <string>

namespace lumo {

// Actions the accessibility layer sends; single bits, so a widget's `actions` can hold a set.
enum class SemanticAction : uint32_t {
    Focus = 1,
    Invoke = 2,
    SetValue = 4,
    Toggle = 8,
    Select = 64,
    AddToSelection = 128,
    RemoveFromSelection = 256,
    SelectTextRange = 512,
    ScrollTextRangeIntoView = 1024,
    Expand = 2048,
    Collapse = 4096,
};

// Semantic roles used by the core.
inline constexpr int kRoleButton = 1;

// The accessibility record of a widget.
struct Semantics {
    int role = 0;
    uint32_t actions = 0;
    std::string label;
    std::string value;
    std::string helpText;
    bool enabled = true;
    bool focused = false;
    bool hidden = false;
    bool hasRange = false;
    double rangeValue = 0;
    double rangeMinimum = 0;
    double rangeMaximum = 0;
    double rangeSmallChange = 0;
    double rangeLargeChange = 0;
    bool isSelectionContainer = false;
    bool canSelectMultiple = false;
    bool isSelectionRequired = false;
    bool isSelectable = false;
    bool isSelected = false;
    bool isExpandable = false;
    bool isExpanded = false;
    bool isGrid = false;
    bool isGridItem = false;
    int rowCount = 0;
    int columnCount = 0;
    int row = 0;
    int column = 0;
    bool hasText = false;
    bool isPassword = false;
    std::string text;
    uint64_t selectionStart = 0;
    uint64_t selectionEnd = 0;
};

}  // namespace lumo
