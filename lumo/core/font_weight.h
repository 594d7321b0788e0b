#pragma once

namespace lumo {

// The weight of a text's font on the usual 100–900 scale. The named weights are the common ones; a weight between
// them is written as FontWeight{650}.
enum class FontWeight : int {
    Regular = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
};

}  // namespace lumo
