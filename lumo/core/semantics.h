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

// The kind of element a widget is; the comment names the control type it is presented as. Any other number
// is presented as a group.
enum SemanticRole : int {
    kSemanticGroup = 0,
    kSemanticButton = 1,
    kSemanticText = 2,
    kSemanticEdit = 3,
    kSemanticCheckBox = 4,
    kSemanticRadioButton = 5,
    kSemanticSwitch = 6,  // a check box
    kSemanticSlider = 7,
    kSemanticImage = 8,
    kSemanticHyperlink = 9,
    kSemanticWindow = 10,
    kSemanticDialog = 11,  // a window
    kSemanticList = 12,
    kSemanticListItem = 13,
    kSemanticContainer = 14,  // a group
    kSemanticPane = 15,
    kSemanticMenu = 16,
    kSemanticMenuBar = 17,
    kSemanticMenuItem = 18,
    kSemanticComboBox = 19,
    kSemanticTab = 20,
    kSemanticTabItem = 21,
    kSemanticDataGrid = 22,
    kSemanticDataItem = 23,
    kSemanticHeader = 24,
    kSemanticHeaderItem = 25,
    kSemanticProgressBar = 26,
    kSemanticSeparator = 27,  // also not a content element
    kSemanticToolBar = 28,
    kSemanticStatusBar = 29,
    kSemanticToolTip = 30,
    kSemanticTree = 31,
    kSemanticTreeItem = 32,
};

// The accessibility record of a widget.
struct Semantics {
    int role = kSemanticGroup;
    uint32_t actions = 0;
    std::string label;
    std::string value;
    std::string description;
    bool enabled = true;
    bool focused = false;
    bool hidden = false;
    // The element absorbs its descendants into one node.
    bool mergeDescendants = false;
    // No nodes are built for the element's descendants.
    bool excludeChildren = false;
    bool hasRange = false;
    double rangeValue = 0;
    double rangeMinimum = 0;
    double rangeMaximum = 0;
    double rangeSmallChange = 0;
    double rangeLargeChange = 0;
    bool isSelectionContainer = false;
    bool canSelectMultiple = false;
    bool selectionRequired = false;
    bool selectable = false;
    bool selected = false;
    bool expandable = false;
    bool expanded = false;
    bool isGrid = false;
    bool isGridItem = false;
    int gridRowCount = 0;
    int gridColumnCount = 0;
    int gridRow = 0;
    int gridColumn = 0;
    bool hasText = false;
    // The text is a password: the value is not disclosed.
    bool obscured = false;
    std::string text;
    // Selection in code points of `text`.
    uint64_t textSelectionStart = 0;
    uint64_t textSelectionEnd = 0;
};

}  // namespace lumo
