#pragma once
// Checks of how labels fit their boxes in a laid-out widget tree, for tests that lay out windows in every
// language. ScriptWidthText measures text roughly as the shipped fonts draw it: Chinese, Japanese and Korean
// characters one font size wide, every other code point 0.55 of it. CutLabels lists the labels that lose
// text: cut or trimmed without an ellipsis, or drawn past the edge of a box that holds them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumo/core/utf8.h"
#include "lumo/core/widget.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/text_widget.h"

namespace lumo::test {

class ScriptWidthText final : public TextMeasurer {
public:
    ScriptWidthText() {
        setTextMeasurer(this);
        clearTextLayoutCache();
    }
    ~ScriptWidthText() override {
        setTextMeasurer(nullptr);
        clearTextLayoutCache();
    }
    ScriptWidthText(const ScriptWidthText&) = delete;
    ScriptWidthText& operator=(const ScriptWidthText&) = delete;

    Size measure(const Font& font, std::string_view text) const override {
        float width = 0;
        float widest = 0;
        int lines = text.empty() ? 0 : 1;
        for (std::size_t at = 0; at < text.size();) {
            const char32_t c = utf8DecodeNext(text, at);
            if (c == U'\n') {
                ++lines;
                width = 0;
                continue;
            }
            if (c == 0x200B || c == 0x2060)
                continue;
            width += font.size() * (IsWide(c) ? 1.0f : 0.55f);
            widest = std::max(widest, width);
        }
        return {widest, font.size() * static_cast<float>(lines)};
    }

    static bool IsWide(char32_t c) {
        return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
               (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
               (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
    }
};

namespace label_fit_detail {

inline void Walk(const std::shared_ptr<Widget>& widget, std::vector<Widget*>& ancestors,
                 std::vector<std::string>& out) {
    if (!widget || !widget->isVisible())
        return;
    if (auto text = std::dynamic_pointer_cast<Text>(widget); text && !text->text().empty() && text->frame().width > 0) {
        const TextLayout& layout = text->layoutText(text->frame().width, text->frame().height);
        const Point origin = text->localToGlobal({0, 0});
        const bool ellipsis = text->overflow() == 1;
        std::string why;
        if (text->isCut() && !ellipsis)
            why = "cut without an ellipsis";
        for (Widget* box : ancestors) {
            if (!why.empty() || box->frame().width <= 0)
                break;
            const Point boxOrigin = box->localToGlobal({0, 0});
            for (const auto& line : layout.lines) {
                if (origin.x + line.x + line.width > boxOrigin.x + box->frame().width + 1.0f ||
                    origin.x + line.x < boxOrigin.x - 1.0f) {
                    why = "drawn past the edge of its box (" + std::to_string(line.width) + " in " +
                          std::to_string(box->frame().width) + ")";
                    break;
                }
            }
        }
        if (!why.empty())
            out.push_back("\"" + text->text() + "\": " + why);
    }
    ancestors.push_back(widget.get());
    widget->forEachChild([&ancestors, &out](const std::shared_ptr<Widget>& child) { Walk(child, ancestors, out); });
    ancestors.pop_back();
}

}  // namespace label_fit_detail

// Every visible label of the laid-out tree that loses text, with the reason.
inline std::vector<std::string> CutLabels(const std::shared_ptr<Widget>& root) {
    std::vector<std::string> out;
    std::vector<Widget*> ancestors;
    label_fit_detail::Walk(root, ancestors, out);
    return out;
}

// Every visible label of the tree that is not shown whole (an ellipsis included).
inline std::vector<std::string> LabelsNotWhole(const std::shared_ptr<Widget>& root) {
    std::vector<std::string> out = CutLabels(root);
    std::vector<std::shared_ptr<Widget>> pending{root};
    while (!pending.empty()) {
        const auto widget = pending.back();
        pending.pop_back();
        if (!widget || !widget->isVisible())
            continue;
        if (auto text = std::dynamic_pointer_cast<Text>(widget); text && text->frame().width > 0 && text->isCut())
            out.push_back("\"" + text->text() + "\": shortened");
        widget->forEachChild([&pending](const std::shared_ptr<Widget>& child) { pending.push_back(child); });
    }
    return out;
}

}  // namespace lumo::test
