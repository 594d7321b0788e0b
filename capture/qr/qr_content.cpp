#include "capture/qr/qr_content.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "capture/qr/qr_codec.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/paint.h"
#include "lumo/core/window.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {

namespace {

constexpr std::string_view kCloseSvgDark =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M4 4L12 12M12 4L4 12" fill="none" stroke="#f5f5f5" stroke-width="1.6" stroke-linecap="round"/></svg>)";
constexpr std::string_view kCloseSvgLight =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M4 4L12 12M12 4L4 12" fill="none" stroke="#18181b" stroke-width="1.6" stroke-linecap="round"/></svg>)";

std::shared_ptr<lumo::Widget> Widget(std::shared_ptr<lumo::Widget> widget) {
    return widget;
}

float DisplayScale(const lumo::Widget& widget) {
    return widget.window() != nullptr && widget.window()->scaleFactor() > 0 ? widget.window()->scaleFactor() : 1.0f;
}

bool OnActionButton(lumo::Widget* hit, const lumo::Widget* root) {
    for (std::shared_ptr<lumo::Widget> widget = hit != nullptr ? hit->shared_from_this() : nullptr;
         widget && widget.get() != root; widget = widget->parent()) {
        if (dynamic_cast<LumoActionButton*>(widget.get()) != nullptr)
            return true;
    }
    return false;
}

}  // namespace

QrImage::QrImage(qrcodegen::QrCode code) : code_(std::move(code)) {
    setDebugName("QrImage");
}

float QrImage::ModuleSize(float side, float scale, int modules) {
    return std::floor(side * scale / static_cast<float>(modules + 8)) / scale;
}

void QrImage::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr)
        return;
    lumo::Paint white;
    white.color = lumo::Color{1, 1, 1, 1};
    canvas->drawRect({0, 0, frame().width, frame().height}, white);
    const int n = code_.getSize();
    const float s = DisplayScale(*this);
    const float m = ModuleSize(std::min(frame().width, frame().height), s, n);
    if (m <= 0)
        return;
    const lumo::Point global = localToGlobal({0, 0});
    const float x0 = std::round(((frame().width - n * m) / 2 + global.x) * s) / s - global.x;
    const float y0 = std::round(((frame().height - n * m) / 2 + global.y) * s) / s - global.y;
    lumo::Paint black;
    black.color = lumo::Color{0, 0, 0, 1};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (code_.getModule(j, i))
                canvas->drawRect({x0 + j * m, y0 + i * m, x0 + (j + 1) * m, y0 + (i + 1) * m}, black);
        }
    }
}

QrClose::QrClose(bool dark) {
    setDebugName("QrClose");
    const std::string_view svg = dark ? kCloseSvgDark : kCloseSvgLight;
    icon_ = lumo::Image::fromData(svg.data(), svg.size());
    if (!icon_ || icon_->empty())
        throw std::runtime_error("Cannot load QR close icon");
}

void QrClose::onPaint(lumo::Canvas* canvas) {
    LumoActionButton::onPaint(canvas);
    if (canvas != nullptr && icon_)
        canvas->drawImage(*icon_, (frame().width - 16) / 2, (frame().height - 16) / 2, 16, 16, nullptr, 1.0f);
}

QrSurface::QrSurface(QrReplies replies, std::uint64_t generation)
    : replies_(std::move(replies)), generation_(generation) {
    setDebugName("QrSurface");
}

void QrSurface::onEvent(lumo::Event& event) {
    replies_.guard.run("input", [&] {
        if (event.type == lumo::kEventMouseDown &&
            static_cast<lumo::MouseEvent&>(event).button == lumo::kButtonPrimary) {
            const auto& mouse = static_cast<lumo::MouseEvent&>(event);
            const lumo::Point local = globalToLocal({mouse.x, mouse.y});
            if (OnActionButton(hitTest(local.x, local.y), this)) {
                lumo::Container::onEvent(event);
                return;
            }
            event.handled = true;
            if (replies_.drag) {
                replies_.drag(generation_);
            }
            return;
        }
        lumo::Container::onEvent(event);
    });
}

QrContent BuildQrContent(const std::string& text, const ThemePalette& palette, const QrTextSource& texts,
                         const QrReplies& replies, std::uint64_t generation) {
    auto translate = [&texts](const std::string& key, const std::string& fallback) {
        return texts ? texts(key, fallback) : fallback;
    };
    QrContent content;
    const auto close = [reply = replies.close, generation] {
        if (reply) {
            reply(generation);
        }
    };

    auto title = palette.MakeText(translate("qrcode.title", "QR Code"), 14, ThemePalette::kText);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    content.close = std::make_shared<QrClose>(palette.dark);
    content.close->setSize(30, 30);
    content.close->Bind(close, close);
    content.close->setSemanticsLabel(translate("qrcode.close", "Close"));
    auto header = lumo::Row::create({Widget(lumo::Expanded::create(1, title)), Widget(content.close)});
    header->setCrossAxisAlignment(lumo::kCrossCenter);

    content.image = std::make_shared<QrImage>(EncodeQrModules(text));
    content.image->setSize(232, 232);

    content.text = palette.MakeText(text, 12, ThemePalette::kSecondaryText);
    content.text->setFontFamily("Microsoft YaHei UI");
    content.text->setMaxLines(2);
    content.text->setEllipsis();
    content.text->alignCenter();
    content.text->setHeight(36);

    auto column =
        lumo::Column::create({Widget(header), Widget(lumo::Center::create(content.image)), Widget(content.text)});
    column->setSpacing(14);
    column->setCrossAxisAlignment();

    auto card = palette.MakeCard(column);
    card->setPadding(16);
    card->setSize(312, 362);
    card->setCornerRadius(12);

    content.root = std::make_shared<QrSurface>(replies, generation);
    content.root->setChild(card);
    content.root->setPadding(16);
    content.root->setFocusable(true);
    content.root->setOnKey([close](lumo::KeyEvent& key) {
        if (key.type == lumo::kEventKeyDown && key.keyCode == lumo::kKeyEscape) {
            key.handled = true;
            close();
        }
    });
    return content;
}

}  // namespace quorv
