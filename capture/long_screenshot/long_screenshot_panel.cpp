#include "capture/long_screenshot/long_screenshot_panel.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/paint.h"
#include "lumo/core/scroll_view.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {

namespace {

std::shared_ptr<lumo::Widget> AsLongPanelWidget(std::shared_ptr<lumo::Widget> widget) {
    return widget;
}

void SendLongCommand(const LongPanelReplies& replies, LongScreenshotCommand command, std::uint64_t generation) {
    if (replies.command)
        replies.command(command, generation);
}

}  // namespace

LongPreview::LongPreview(std::shared_ptr<lumo::Image> image) : image_(std::move(image)) {
    setDebugName("LongPreview");
}

void LongPreview::onPaint(lumo::Canvas* canvas) {
    lumo::Container::onPaint(canvas);
    if (canvas == nullptr || !image_ || image_->width() <= 0 || image_->height() <= 0)
        return;
    const float scale = std::min((frame().width - 16) / image_->width(), (frame().height - 16) / image_->height());
    if (!(scale > 0))
        return;
    const float w = scale * image_->width();
    const float h = scale * image_->height();
    canvas->drawImage(*image_, (frame().width - w) / 2, (frame().height - h) / 2, w, h, nullptr, 1.0f);
}

LongDragSurface::LongDragSurface(LongPanelReplies replies, std::uint64_t generation,
                                 std::shared_ptr<lumo::Widget> scrollArea, bool resultLayout)
    : replies_(std::move(replies)),
      generation_(generation),
      scrollArea_(std::move(scrollArea)),
      resultLayout_(resultLayout) {
    setDebugName("LongDragSurface");
}

bool LongDragSurface::Draggable(float x, float y) {
    if (!resultLayout_ && y >= kHeaderBottom)
        return false;
    lumo::Widget* hit = hitTest(x, y);
    for (std::shared_ptr<lumo::Widget> widget = hit != nullptr ? hit->shared_from_this() : nullptr;
         widget && widget.get() != this; widget = widget->parent()) {
        if (dynamic_cast<LumoActionButton*>(widget.get()) != nullptr)
            return false;
        if (widget == scrollArea_) {
            const lumo::Point global = localToGlobal({x, y});
            const lumo::Point inArea = widget->globalToLocal(global);
            if (inArea.x >= widget->frame().width - kScrollBarStrip)
                return false;
        }
    }
    return true;
}

void LongDragSurface::onEvent(lumo::Event& event) {
    replies_.guard.run("panel input", [&] {
        if (event.type == lumo::kEventMouseDown &&
            static_cast<lumo::MouseEvent&>(event).button == lumo::kButtonPrimary) {
            const auto& mouse = static_cast<lumo::MouseEvent&>(event);
            const lumo::Point local = globalToLocal({mouse.x, mouse.y});
            if (Draggable(local.x, local.y)) {
                event.handled = true;
                SendLongCommand(replies_, LongScreenshotCommand::Drag, generation_);
                return;
            }
        }
        lumo::Container::onEvent(event);
    });
}

LongCloseButton::LongCloseButton(lumo::Color cross) : cross_(cross) {
    setDebugName("LongCloseButton");
}

void LongCloseButton::onPaint(lumo::Canvas* canvas) {
    LumoActionButton::onPaint(canvas);
    if (canvas == nullptr)
        return;
    lumo::Paint stroke;
    stroke.style = lumo::Paint::kStroke;
    stroke.strokeWidth = 1.6f;
    stroke.color = cross_;
    const float cx = frame().width / 2;
    const float cy = frame().height / 2;
    canvas->drawLine(cx - 4, cy - 4, cx + 4, cy + 4, stroke);
    canvas->drawLine(cx + 4, cy - 4, cx - 4, cy + 4, stroke);
}

LongPanelContent BuildLongScreenshotPanel(const LongPanelModel& model, const ThemePalette& palette,
                                          const LongPanelTextSource& texts, const LongPanelReplies& replies,
                                          std::uint64_t generation) {
    auto translate = [&texts](const std::string& key, const std::string& fallback) {
        return texts ? texts(key, fallback) : fallback;
    };
    const bool result = IsLongScreenshotResultLayout(model.state);
    const LongScreenshotTexts status =
        LongScreenshotStatusTexts(model.state, model.finishedByUser, model.reachedBottom, model.stop);
    LongPanelContent content;
    content.title = translate(status.statusKey, status.statusText);

    content.close = std::make_shared<LongCloseButton>(palette.text);
    content.close->Bind([replies, generation] { SendLongCommand(replies, LongScreenshotCommand::Cancel, generation); },
                        replies.close);
    content.close->setSize(28, 28);
    content.close->setCornerRadius(7);
    content.close->setButtonRole();
    content.close->setSemanticsLabel(translate("settings.common.close", "Close"));
    auto title = palette.MakeText(content.title, 14, ThemePalette::kText);
    auto header =
        lumo::Row::create({AsLongPanelWidget(lumo::Expanded::create(1, title)), AsLongPanelWidget(content.close)});
    header->setSpacing(8);
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    header->setHeight(32);

    content.preview = std::make_shared<LongPreview>(model.preview);
    content.preview->setHeight(280);
    content.preview->setBackgroundColor(lumo::Color{1, 1, 1, 1});
    content.preview->setCornerRadius(8);
    content.preview->setBorder(1, palette.border);

    content.caption = palette.MakeText(std::to_string(model.imageWidth) + " x " + std::to_string(model.displayedHeight),
                                       13, ThemePalette::kText);
    content.caption->alignCenter();
    std::string hintText = translate(status.hintKey, status.hintText);
    if (!status.hintKey2.empty())
        hintText += "\n" + translate(status.hintKey2, status.hintText2);
    content.hint = palette.MakeText(hintText, 12, ThemePalette::kSecondaryText);
    content.hint->alignCenter();
    if (!result) {
        content.hint->setOnTap(
            [replies, generation] { SendLongCommand(replies, LongScreenshotCommand::Complete, generation); });
    }
    auto column = lumo::Column::create(
        {AsLongPanelWidget(content.preview), AsLongPanelWidget(content.caption), AsLongPanelWidget(content.hint)});
    column->setSpacing(12);
    column->setCrossAxisAlignment();
    content.scrollArea = lumo::SingleChildScrollView::create(column);

    auto button = [&](const std::string& key, const std::string& fallback, LongScreenshotCommand command,
                      bool enabled) {
        auto made = LumoActionButton::create();
        made->Bind([replies, command, generation] { SendLongCommand(replies, command, generation); }, replies.close);
        made->setHeight(36);
        made->setCornerRadius(8);
        made->setBorder(1, palette.border);
        const std::string label = translate(key, fallback);
        made->setSemanticsLabel(label);
        auto text = palette.MakeText(label, 13, ThemePalette::kText);
        text->alignCenter();
        made->setChild(lumo::Center::create(text));
        made->setEnabled(enabled);
        return made;
    };
    const bool finished = model.state == LongScreenshotState::Finished && model.active;
    if (result) {
        content.leftButton = button("pin_menu.edit", "Edit Image", LongScreenshotCommand::Edit, finished);
        content.rightButton = button("long_screenshot.button_save", "Save As", LongScreenshotCommand::Save, finished);
    } else {
        content.leftButton = button("long_screenshot.button_cancel", "Cancel", LongScreenshotCommand::Cancel, true);
        content.rightButton = button("long_screenshot.button_complete", "Complete", LongScreenshotCommand::Complete,
                                     model.state == LongScreenshotState::Capturing);
    }
    auto buttons = lumo::Row::create({AsLongPanelWidget(lumo::Expanded::create(1, content.leftButton)),
                                      AsLongPanelWidget(lumo::Expanded::create(1, content.rightButton))});
    buttons->setSpacing(8);

    auto cardColumn = lumo::Column::create({AsLongPanelWidget(header),
                                            AsLongPanelWidget(lumo::Expanded::create(1, content.scrollArea)),
                                            AsLongPanelWidget(buttons)});
    cardColumn->setSpacing(12);
    cardColumn->setCrossAxisAlignment();
    auto card = palette.MakeCard(cardColumn);
    card->setPadding(18);
    card->setCornerRadius(12);
    // The card takes the whole panel less the shadow margin and its column the whole card, so the scroll
    // area takes the free height and the buttons sit at the card's bottom.
    card->setFlexGrow(1);
    cardColumn->setFlexGrow(1);

    content.root = std::make_shared<LongDragSurface>(replies, generation, content.scrollArea, result);
    content.root->setChild(card);
    content.root->setPadding(kLongPanelShadow);
    content.root->setFocusable(true);
    content.root->setOnKey([replies, generation](lumo::KeyEvent& key) {
        if (key.type == lumo::kEventKeyDown && key.keyCode == lumo::kKeyEscape) {
            key.handled = true;
            SendLongCommand(replies, LongScreenshotCommand::Cancel, generation);
        }
    });
    return content;
}

}  // namespace quorv
