#include <windows.h>

#include <dwrite.h>

#include "lumo/widgets/caret_navigation.h"

namespace lumo {

namespace {

class DirectWriteHitTester final : public TextHitTester {
public:
    explicit DirectWriteHitTester(IDWriteTextLayout* layout) : layout_(layout) {}

    std::optional<Rect> edge(std::uint32_t index, bool trailing) const override {
        FLOAT x = 0, y = 0;
        DWRITE_HIT_TEST_METRICS m{};
        if (FAILED(layout_->HitTestTextPosition(index, trailing ? TRUE : FALSE, &x, &y, &m)))
            return std::nullopt;
        return Rect{x, y, x + 1, y + m.height};
    }

    std::vector<Rect> rangeRects(std::uint32_t start, std::uint32_t length) const override {
        std::vector<Rect> rects;
        UINT32 count = 0;
        layout_->HitTestTextRange(start, length, 0, 0, nullptr, 0, &count);
        if (count == 0)
            return rects;
        std::vector<DWRITE_HIT_TEST_METRICS> hits(count);
        if (FAILED(layout_->HitTestTextRange(start, length, 0, 0, hits.data(), count, &count)))
            return rects;
        for (UINT32 i = 0; i < count; ++i)
            rects.push_back(
                Rect{hits[i].left, hits[i].top, hits[i].left + hits[i].width, hits[i].top + hits[i].height});
        return rects;
    }

    std::vector<std::uint32_t> lineEnds() const override {
        UINT32 count = 0;
        layout_->GetLineMetrics(nullptr, 0, &count);
        if (count == 0)
            return {};
        std::vector<DWRITE_LINE_METRICS> lines(count);
        if (FAILED(layout_->GetLineMetrics(lines.data(), count, &count)) || count == 0)
            return {};
        std::vector<std::uint32_t> ends;
        UINT32 end = 0;
        for (UINT32 i = 0; i < count; ++i) {
            end += lines[i].length;
            ends.push_back(end);
        }
        return ends;
    }

private:
    IDWriteTextLayout* layout_;  // kept alive by the native layout
};

}  // namespace

std::unique_ptr<TextHitTester> nativeHitTester(const NativeTextLayout* layout) {
    if (!layout || !layout->layout)
        return nullptr;
    return std::make_unique<DirectWriteHitTester>(static_cast<IDWriteTextLayout*>(layout->layout));
}

}  // namespace lumo
