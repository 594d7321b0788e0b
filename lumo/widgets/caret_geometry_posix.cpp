#include "lumo/widgets/caret_navigation.h"

// Without the system text engine there is no native layout, so no geometry and no visual move.

namespace lumo {

std::optional<Rect> textCaretRect(const NativeTextLayout*, CaretPosition) {
    return std::nullopt;
}

std::vector<Rect> textSelectionRects(const NativeTextLayout*, std::size_t, std::size_t) {
    return {};
}

CaretPosition moveCaretVisually(const NativeTextLayout*, CaretPosition caret, bool, bool) {
    return caret;
}

}  // namespace lumo
