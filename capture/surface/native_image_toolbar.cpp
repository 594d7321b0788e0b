// The image surface's floating bars: the main toolbar with the tools, history and finishing actions, the
// options bar with stroke sizes, colours and mosaic modes, and the editor's title bar; what their buttons
// do, and where the bars go beside the selection.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "capture/surface/native_image_surface.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/image.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/tooltip.h"
#include "overlays/shared/lumo_action_button.h"

namespace quorv {

namespace {

constexpr float kToolButtonSize = 34.0f;
constexpr float kIconSize = 20.0f;
constexpr float kTitleButtonSize = 32.0f;

const lumo::Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

// A toolbar button: the overlays' button with an icon and, for the finishing action, the violet
// gradient. A tap, Enter or Space runs its action.
class ImageToolButton : public lumo::WidgetOf<ImageToolButton, LumoActionButton> {
public:
    ImageToolButton(std::shared_ptr<lumo::Image> icon, bool primary, std::function<void()> action)
        : icon_(std::move(icon)), primary_(primary), action_(std::move(action)) {
        setDebugName("ImageToolButton");
        setCursor(lumo::Cursor::hand);
        setFocusable(true);
        setButtonRole();
        setOnTap([this] { action_(); });
    }

    void onEvent(lumo::Event& event) override {
        if (event.type == lumo::kEventKeyDown) {
            const int code = static_cast<lumo::KeyEvent&>(event).keyCode;
            if (code == lumo::kKeyEnter || code == lumo::kKeySpace) {
                event.handled = true;
                event.stopPropagation = true;
                action_();
                return;
            }
        }
        LumoActionButton::onEvent(event);
    }

    void onPaint(lumo::Canvas* canvas) override {
        if (canvas == nullptr)
            return;
        LumoActionButton::onPaint(canvas);
        if (primary_) {
            lumo::Paint paint;
            paint.setLinearGradient(
                {0.0f,
                 0.0f,
                 frame().width,
                 frame().height,
                 {lumo::Color::fromRgb(kImageAccentRgb, 1.0f), lumo::Color::fromRgb(kImageAccentEndRgb, 1.0f)},
                 {0.0f, 1.0f}});
            canvas->drawRoundRect({0.0f, 0.0f, frame().width, frame().height}, 9.0f, 9.0f, paint);
        }
        if (icon_ && !icon_->empty())
            canvas->drawImage(*icon_, (frame().width - kIconSize) / 2.0f, (frame().height - kIconSize) / 2.0f,
                              kIconSize, kIconSize, nullptr, 1.0f);
    }

private:
    std::shared_ptr<lumo::Image> icon_;
    bool primary_;
    std::function<void()> action_;
};

// An entry of the model's maps; a name the model lacks raises the map's out-of-range error naming it.
template <typename Map>
const typename Map::mapped_type& Lookup(const Map& map, const std::string& name, const char* what) {
    const auto found = map.find(name);
    if (found == map.end())
        throw std::out_of_range(std::string("Missing screenshot toolbar ") + what + ": " + name);
    return found->second;
}

// A bar's scrolling row inside its panel container.
std::shared_ptr<lumo::Widget> MakeBar(const std::shared_ptr<lumo::Row>& row, const ImageToolbarModel& model,
                                      float height) {
    auto scroll = lumo::SingleChildScrollView::create(row);
    scroll->setHorizontal();
    scroll->setScrollbarColors(kTransparent, kTransparent);
    auto bar = lumo::Container::create(scroll);
    bar->setCursor(lumo::Cursor::hand);
    bar->setHeight(height);
    bar->setCornerRadius(12.0f);
    bar->setBackgroundColor(model.panelColor);
    bar->setBorder(1.0f, model.borderColor);
    return bar;
}

}  // namespace

void NativeImageSurface::BuildToolbar() {
    placementValid_ = false;
    for (std::shared_ptr<lumo::Widget>* bar : {&titleBar_, &mainToolbar_, &optionsBar_}) {
        if (*bar) {
            stack_->removeChild(*bar);
            bar->reset();
        }
    }
    toolbarRow_.reset();
    optionsRow_.reset();
    undoButton_.reset();
    redoButton_.reset();
    // The bars live inside the surface's own tree, so their buttons never outlive it.
    NativeImageSurface* surface = this;

    std::shared_ptr<lumo::Widget> titleBar;
    if (editorMode_) {
        auto row = lumo::Row::create();
        row->setSpacing(4.0f);
        const std::pair<const char*, ImageResultKind> buttons[] = {
            {"window-minimize", ImageResultKind::Minimize},
            {"window-maximize", ImageResultKind::MaximizeRestore},
            {"window-close", ImageResultKind::Cancel}};
        for (const auto& entry : buttons) {
            const char* name = entry.first;
            const ImageResultKind id = entry.second;
            auto button = std::make_shared<ImageToolButton>(Lookup(model_.icons, name, "icon"), false,
                                                            [surface, id] { surface->RunTitleButton(id); });
            button->setSize(kTitleButtonSize, kTitleButtonSize);
            button->setCornerRadius(8.0f);
            const std::string& tooltip = Lookup(model_.tooltips, name, "tooltip");
            button->setSemanticsLabel(tooltip);
            row->addChild(lumo::Tooltip::create(tooltip, button));
        }
        titleBar = lumo::Container::create(row);
        titleBar->setCursor(lumo::Cursor::hand);
        titleBar->setSize(104.0f, kTitleButtonSize);
        titleBar->setCornerRadius(8.0f);
        titleBar->setRight(24.0f);
        titleBar->setTop(24.0f);
    }

    toolButtons_.clear();
    colorButtons_.clear();
    mosaicButtons_.clear();
    optionButtons_.clear();

    auto toolbarRow = lumo::Row::create();
    toolbarRow->setSpacing(2.0f);
    for (const ImageToolbarEntry& entry : kImageToolbarEntries) {
        if (!ToolbarEntryShown(entry, editorMode_))
            continue;
        if (ToolbarSeparatorBefore(entry)) {
            auto line = lumo::Container::create();
            line->setSize(1.0f, 24.0f);
            line->setBackgroundColor(model_.borderColor);
            auto box = lumo::Center::create(line);
            box->setSize(13.0f, kToolButtonSize);
            toolbarRow->addChild(box);
        }
        const std::string icon = entry.icon;
        const ImageToolbarEntry* at = &entry;
        auto button =
            std::make_shared<ImageToolButton>(Lookup(model_.icons, icon, "icon"), entry.action == ImageResultKind::Done,
                                              [surface, at] { surface->RunToolbarEntry(*at); });
        button->setSize(kToolButtonSize, kToolButtonSize);
        button->setCornerRadius(9.0f);
        const std::string& tooltip = Lookup(model_.tooltips, icon, "tooltip");
        button->setSemanticsLabel(tooltip);
        if (icon == "edit-undo")
            undoButton_ = button;
        else if (icon == "edit-redo")
            redoButton_ = button;
        toolButtons_.push_back({button, entry.tool});
        toolbarRow->addChild(lumo::Tooltip::create(tooltip, button));
    }
    auto mainToolbar = MakeBar(toolbarRow, model_, kToolbarHeight);
    mainToolbar->setPaddingSymmetric(8.0f, 5.0f);

    auto optionsRow = lumo::Row::create();
    optionsRow->setSpacing(4.0f);
    for (const ImageOptionEntry& option : kImageOptionEntries) {
        const std::string& tooltip = Lookup(model_.tooltips, std::string(option.name), "tooltip");
        switch (option.kind) {
            case ImageOptionKind::Stroke: {
                const float strokeWidth = static_cast<float>(2 << option.strokeIndex);
                const OptionButtonParts parts =
                    AddOptionButton(*optionsRow, tooltip, model_.textColor, option.dotRadius, [surface, strokeWidth] {
                        surface->strokeWidth_ = strokeWidth;
                        surface->UpdateToolbarPlacement();
                        surface->UpdateCursor();
                        surface->Repaint();
                    });
                optionButtons_.push_back(
                    {parts.button, [surface, strokeWidth] { return surface->strokeWidth_ == strokeWidth; }});
                break;
            }
            case ImageOptionKind::Color: {
                const lumo::Color color = lumo::Color::fromRgb(static_cast<int>(option.rgb), 1.0f);
                const std::uint32_t packed = 0xFF000000u | option.rgb;
                const OptionButtonParts parts =
                    AddOptionButton(*optionsRow, tooltip, color, option.dotRadius, [surface, color] {
                        surface->color_ = color;
                        surface->UpdateToolbarPlacement();
                        surface->Repaint();
                    });
                optionButtons_.push_back({parts.button, [surface, packed] {
                                              const lumo::Color c = surface->color_;
                                              return PackColorArgb(c.r, c.g, c.b, c.a) == packed;
                                          }});
                colorButtons_.push_back(parts.wrapper);
                break;
            }
            case ImageOptionKind::MosaicPixel:
            case ImageOptionKind::MosaicBlur: {
                const ImageTool tool =
                    option.kind == ImageOptionKind::MosaicPixel ? ImageTool::MosaicPixel : ImageTool::MosaicBlur;
                lumo::Color dot = model_.textColor;
                if (tool == ImageTool::MosaicBlur)
                    dot.a = 0.4f;
                const OptionButtonParts parts =
                    AddOptionButton(*optionsRow, tooltip, dot, option.dotRadius, [surface, tool] {
                        // From no tool, the tool toggle always switches the mode on.
                        surface->tool_ = ImageTool::None;
                        surface->SelectTool(tool);
                    });
                mosaicButtons_.push_back(parts.wrapper);
                break;
            }
        }
    }
    auto optionsBar = MakeBar(optionsRow, model_, kOptionsBarHeight);
    optionsBar->setPadding(6.0f);

    // Everything is made: only now does the surface take the new bars.
    if (titleBar) {
        stack_->addChild(titleBar);
        titleBar->layoutBox().setPosition(lumo::LayoutEdge::Left, lumo::kLayoutUndefined);
        titleBar->markNeedsLayout();
    }
    stack_->addChild(mainToolbar);
    stack_->addChild(optionsBar);
    titleBar_ = std::move(titleBar);
    mainToolbar_ = std::move(mainToolbar);
    optionsBar_ = std::move(optionsBar);
    toolbarRow_ = std::move(toolbarRow);
    optionsRow_ = std::move(optionsRow);
    UpdateToolbarPlacement();
}

NativeImageSurface::OptionButtonParts NativeImageSurface::AddOptionButton(lumo::Row& row, const std::string& tooltip,
                                                                          lumo::Color dot, float dotRadius,
                                                                          std::function<void()> action) {
    auto disc = lumo::Container::create();
    disc->setSize(2.0f * dotRadius, 2.0f * dotRadius);
    disc->setCornerRadius(dotRadius);
    disc->setBackgroundColor(dot);
    NativeImageSurface* surface = this;
    auto button = std::make_shared<ImageToolButton>(nullptr, false, [surface, action = std::move(action)] {
        surface->guard_.run("option", [&] {
            surface->CommitTextInput();
            action();
        });
    });
    button->setChild(lumo::Center::create(disc));
    button->setSize(26.0f, 28.0f);
    button->setSemanticsLabel(tooltip);
    auto wrapper = lumo::Tooltip::create(tooltip, button);
    row.addChild(wrapper);
    return {wrapper, button};
}

void NativeImageSurface::RunToolbarEntry(const ImageToolbarEntry& entry) {
    guard_.run("tool", [&] {
        CommitTextInput();
        const std::string_view icon = entry.icon;
        if (entry.tool != ImageTool::None) {
            // Mosaic while blur is active switches to pixel mosaic (the toggle sees another tool).
            SelectTool(entry.tool);
        } else if (icon == "edit-undo") {
            document_.Undo();
        } else if (icon == "edit-redo") {
            document_.Redo();
        } else if (icon == "zoom-original") {
            zoom_ = 1.0f;
            pan_ = {0.0f, 0.0f};
        } else {
            EncodeResult(entry.action);
        }
        Repaint();
        UpdateToolbarPlacement();
    });
}

void NativeImageSurface::RunTitleButton(ImageResultKind id) {
    titleGuard_.run("title action", [&] { EncodeResult(id); });
}

void NativeImageSurface::UpdateToolbarPlacement() {
    PlaceTextInput();
    if (!mainToolbar_ || !optionsBar_)
        return;
    const lumo::Rect selection = ImageRectToWidget(selection_);
    ToolbarPlacementInput in;
    in.width = frame().width;
    in.height = frame().height;
    in.editorMode = editorMode_;
    in.maximized = maximized_;
    in.left = selection.left;
    in.top = selection.top;
    in.right = selection.right;
    in.bottom = selection.bottom;
    in.hasSelection = hasSelection_;
    in.selecting = selecting_;
    in.tool = tool_;
    const ToolbarPlacement place = PlaceToolbar(in);

    PlacementInputs inputs;
    inputs.width = frame().width;
    inputs.height = frame().height;
    inputs.x = place.toolbarVisible ? place.x : 0.0f;
    inputs.y = place.toolbarVisible ? place.y : 0.0f;
    inputs.toolbarWidth = place.toolbarWidth;
    inputs.strokeWidth = strokeWidth_;
    inputs.color = PackColorArgb(color_.r, color_.g, color_.b, color_.a);
    inputs.tool = tool_;
    inputs.hasSelection = hasSelection_;
    inputs.selecting = selecting_;
    inputs.canUndo = document_.CanUndo();
    inputs.canRedo = document_.CanRedo();
    inputs.hasTextInput = textInput_ != nullptr;
    inputs.textAnchor = textAnchor_;
    if (placementValid_ && inputs == placement_)
        return;
    placement_ = inputs;
    placementValid_ = true;
    ++toolbarStyleCount_;

    if (titleBar_) {
        titleBar_->setRight(place.titleBarInset);
        titleBar_->setTop(place.titleBarInset);
    }
    const bool mosaic = IsMosaicTool(tool_);
    for (const std::shared_ptr<lumo::Widget>& button : colorButtons_)
        button->setVisible(!mosaic);
    for (const std::shared_ptr<lumo::Widget>& button : mosaicButtons_)
        button->setVisible(mosaic);
    const lumo::Color accent = lumo::Color::fromRgb(kImageAccentRgb, 1.0f);
    for (const OptionButton& option : optionButtons_) {
        option.button->setCornerRadius(7.0f);
        if (option.selected())
            option.button->setBorder(2.0f, accent);
        else
            option.button->setBorder(0.0f, kTransparent);
    }
    for (const auto& [button, enabled] :
         {std::pair{undoButton_, inputs.canUndo}, std::pair{redoButton_, inputs.canRedo}}) {
        if (!button)
            continue;
        button->setEnabled(enabled);
        button->setOpacity(enabled ? 1.0f : 0.38f);
    }
    mainToolbar_->setLeft(place.x);
    mainToolbar_->setTop(place.y);
    mainToolbar_->setWidth(place.toolbarWidth);
    mainToolbar_->setVisible(place.toolbarVisible);
    optionsBar_->setLeft(place.x);
    optionsBar_->setTop(place.y + kOptionsBarGap);
    optionsBar_->setWidth(place.optionsWidth);
    optionsBar_->setVisible(place.optionsVisible);
    for (const ToolButton& entry : toolButtons_) {
        const bool selected =
            entry.tool != ImageTool::None && (entry.tool == tool_ || (entry.tool == ImageTool::MosaicPixel && mosaic));
        if (selected) {
            entry.button->setBackgroundColor(lumo::Color::fromRgb(kImageAccentRgb, 0.16f));
            entry.button->setBorder(1.5f, lumo::Color::fromRgb(kImageAccentRgb, 0.7f));
        } else {
            entry.button->setBackgroundColor(kTransparent);
            entry.button->setBorder(0.0f, kTransparent);
        }
    }
}

}  // namespace quorv
