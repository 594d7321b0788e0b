#include "overlays/guide/guide_content.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/platform/image.h"
#include "overlays/shared/window_message.h"

namespace quorv {
namespace {

constexpr const char* kFont = "Microsoft YaHei UI";
constexpr float kScrollBarStrip = 14;

// The icon bodies, one per step: a house, a screen on a stand, an arrow pointing down, a clock.
constexpr std::array<const char*, kGuideStepCount> kIconBodies = {
    R"(<path d="m3 9 9-7 9 7v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/><path d="M9 22V12h6v10"/>)",
    R"(<rect x="2" y="3" width="20" height="14" rx="2"/><path d="M8 21h8m-4-4v4"/>)",
    R"(<path d="M12 19V5M5 12l7 7 7-7"/>)",
    R"(<circle cx="12" cy="12" r="10"/><path d="M12 6v6l4 2"/>)",
};

struct TextKey {
    std::string key;
    std::string fallback;
};

std::string Key(const std::string& name) {
    return "guide." + name;
}

TextKey TitleKey(unsigned step) {
    static const std::array<const char*, kGuideStepCount> fallbacks = {"Runs in the tray", "Mouse gestures",
                                                                       "Screen edges and hotkeys", "Scheduled tasks"};
    const std::string suffix = step == 0 ? "_title_js" : "_title";
    return {Key("step" + std::to_string(step + 1) + suffix), fallbacks.at(step)};
}

TextKey DescriptionKey(unsigned step) {
    static const std::array<const char*, kGuideStepCount> fallbacks = {
        "Quorv runs in the background. Open its settings from the tray icon at any time.",
        "Hold the right mouse button and draw a shape to run an action.",
        "Roll the wheel at a screen edge or press a hotkey to run your everyday actions.",
        "Let tasks and reminders run by themselves at the times you choose."};
    const std::string suffix = step == 0 ? "_desc_js" : "_desc";
    return {Key("step" + std::to_string(step + 1) + suffix), fallbacks.at(step)};
}

std::vector<TextKey> OtherKeys() {
    const std::string product = "Quorv";
    return {{Key("title"), product + " guide"},
            {Key("welcome_title"), "Welcome to " + product},
            {Key("skip"), "Skip"},
            {Key("next"), "Next"},
            {Key("start_experience"), "Start Experience"}};
}

std::shared_ptr<lumo::Text> MakeGuideText(const ThemePalette& palette, const std::string& text, float size, int weight,
                                          unsigned colorIndex) {
    std::shared_ptr<lumo::Text> label = palette.MakeText(text, size, colorIndex);
    label->setFontFamily(kFont);
    label->setFontWeight(lumo::FontWeight{weight});
    return label;
}

// A tap, Enter or Space answers the command with the build's generation; Escape asks to close.
void BindCommand(LumoActionButton& button, std::uintptr_t command, const GuideBuild& build) {
    button.Bind(
        [reply = build.replies.command, command, generation = build.generation] {
            if (reply) {
                reply(command, generation);
            }
        },
        build.replies.close);
}

std::shared_ptr<LumoActionButton> MakeGuideButton(const ThemePalette& palette, const std::string& text,
                                                  std::uintptr_t command, bool primary, const GuideBuild& build,
                                                  std::shared_ptr<lumo::Text>* labelOut = nullptr) {
    std::shared_ptr<lumo::Text> label = MakeGuideText(palette, text, 14, 400, ThemePalette::kText);
    if (primary) {
        label->setTextColor(lumo::Color::fromRgb(0xffffff));
    }
    auto button = LumoActionButton::create();
    BindCommand(*button, command, build);
    button->setSemanticsLabel(text);
    button->setHeight(38);
    button->setPaddingLTRB(16, 0, 16, 0);
    button->setCornerRadius(10);
    if (primary) {
        button->setBackgroundColor(lumo::Color::fromRgb(kGuideAccentRgb));
    }
    button->setChild(lumo::Center::create(label));
    if (labelOut != nullptr) {
        *labelOut = label;
    }
    return button;
}

std::shared_ptr<LumoActionButton> MakeDot(unsigned step, const GuideBuild& build, const GuideTexts& texts) {
    const bool current = step == build.step;
    auto dot = lumo::Container::create();
    dot->setSize(current ? 24.0f : 10.0f, 10.0f);
    dot->setCornerRadius(5);
    dot->setBackgroundColor(lumo::Color::fromRgb(kGuideAccentRgb, current ? 1.0f : 0.3f));
    auto button = LumoActionButton::create();
    BindCommand(*button, step, build);
    button->setSemanticsLabel(texts.titles.at(step));
    button->setSize(28, 32);
    button->setChild(lumo::Center::create(dot));
    return button;
}

}  // namespace

std::vector<std::string> GuideTextKeys() {
    std::vector<std::string> keys;
    for (unsigned step = 0; step < kGuideStepCount; ++step) {
        keys.push_back(TitleKey(step).key);
        keys.push_back(DescriptionKey(step).key);
    }
    for (const TextKey& other : OtherKeys()) {
        keys.push_back(other.key);
    }
    return keys;
}

GuideTexts LoadGuideTexts(const Translator& language) {
    auto text = [&language](const TextKey& key) { return language.Translate(key.key, key.fallback); };
    GuideTexts texts;
    for (unsigned step = 0; step < kGuideStepCount; ++step) {
        texts.titles[step] = text(TitleKey(step));
        texts.descriptions[step] = text(DescriptionKey(step));
    }
    const std::vector<TextKey> others = OtherKeys();
    texts.windowTitle = text(others[0]);
    texts.heading = text(others[1]);
    texts.skip = text(others[2]);
    texts.next = text(others[3]);
    texts.startExperience = text(others[4]);
    return texts;
}

ScreenRect ComputeGuideWindow(const ScreenRect& work, float scale) {
    const float s = scale > 0 ? scale : 1.0f;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int width = std::min(workWidth, static_cast<int>(std::ceil(680.0f * s)));
    const int height = std::min(workHeight, static_cast<int>(std::ceil(460.0f * s)));
    const int left = work.left + (workWidth - width) / 2;
    const int top = work.top + (workHeight - height) / 2;
    return {left, top, left + width, top + height};
}

GuideSizes ComputeGuideSizes(float width, float height) {
    GuideSizes sizes;
    sizes.stepWidth = std::clamp(width - 128.0f, 1.0f, 480.0f);
    sizes.scrollMinHeight = std::max(height - 224.0f, 1.0f);
    sizes.bodyHeight = std::max(height - 112.0f, 1.0f);
    sizes.cardWidth = std::max(width - 48.0f, 1.0f);
    sizes.cardHeight = std::max(height - 48.0f, 1.0f);
    return sizes;
}

std::string GuideIconSvg(unsigned step) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )") +
           R"(fill="none" stroke="#8b5cf6" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)" +
           kIconBodies.at(step) + "</svg>";
}

GuideIcon::GuideIcon(unsigned step) {
    setDebugName("GuideIcon");
    const std::string svg = GuideIconSvg(step);
    image_ = lumo::Image::fromData(svg.data(), svg.size());
    if (!image_ || image_->empty() || image_->width() <= 0 || image_->height() <= 0) {
        throw std::runtime_error("Cannot load guide icon");
    }
    setSize(72, 72);
    setCornerRadius(20);
    setBackgroundColor(lumo::Color::fromRgb(kGuideAccentRgb, 0.10f));
}

void GuideIcon::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        canvas->drawImage(*image_, (frame().width - 34.0f) / 2.0f, (frame().height - 34.0f) / 2.0f, 34.0f, 34.0f,
                          nullptr, 1.0f);
    }
}

GuideSurface::GuideSurface(GuideReplies replies, std::uint64_t generation)
    : replies_(std::move(replies)), generation_(generation) {
    setDebugName("GuideSurface");
}

void GuideSurface::onEvent(lumo::Event& event) {
    replies_.guard.run("input", [&] {
        auto* press = event.type == lumo::kEventMouseDown ? static_cast<lumo::MouseEvent*>(&event) : nullptr;
        if (press == nullptr || press->button != lumo::kButtonPrimary) {
            lumo::Container::onEvent(event);
            return;
        }
        const lumo::Point local = globalToLocal({press->x, press->y});
        lumo::Widget* hit = hitTestChildren(local.x, local.y);
        for (lumo::Widget* at = hit; at != nullptr && at != this; at = at->parent().get()) {
            if (dynamic_cast<LumoActionButton*>(at) != nullptr) {
                lumo::Container::onEvent(event);
                return;
            }
            if (auto* scroll = dynamic_cast<lumo::SingleChildScrollView*>(at)) {
                if (scroll->globalToLocal({press->x, press->y}).x >= scroll->frame().width - kScrollBarStrip) {
                    lumo::Container::onEvent(event);
                    return;
                }
            }
        }
        event.handled = true;
        event.stopPropagation = true;
        if (replies_.drag) {
            replies_.drag(generation_);
        }
    });
}

GuideContent BuildGuideContent(const GuideBuild& build, const ThemePalette& palette, const GuideTexts& texts) {
    const unsigned step = build.step;
    const GuideSizes sizes = ComputeGuideSizes(build.width, build.height);
    const lumo::Color accent = lumo::Color::fromRgb(kGuideAccentRgb);
    GuideContent content;

    std::shared_ptr<lumo::Text> heading = MakeGuideText(palette, texts.heading, 22, 600, ThemePalette::kText);
    heading->setTextColor(accent);
    heading->alignCenter();
    std::shared_ptr<lumo::Text> title = MakeGuideText(palette, texts.titles.at(step), 18, 600, ThemePalette::kText);
    title->alignCenter();
    std::shared_ptr<lumo::Text> description =
        MakeGuideText(palette, texts.descriptions.at(step), 14, 400, ThemePalette::kSecondaryText);
    description->alignCenter();
    description->setLineHeight(1.5f);

    auto column = lumo::Column::create({lumo::Center::create(std::make_shared<GuideIcon>(step)), title, description});
    column->setCrossAxisAlignment();
    column->setSpacing(18);
    column->setWidth(sizes.stepWidth);
    column->setKey("guide.step." + std::to_string(step));

    auto switcher = lumo::AnimatedSwitcher::create(column);
    switcher->setKey("guide.transition");
    switcher->durationMs = build.animate ? 180 : 0;
    switcher->easing = lumo::Easing(lumo::Curve::easeOutCubic);

    auto centred = lumo::Center::create(switcher);
    centred->setMinSize(0, sizes.scrollMinHeight);
    content.scroll = lumo::SingleChildScrollView::create(centred);

    content.skip = MakeGuideButton(palette, texts.skip, kGuideCommandClose, false, build);
    const bool last = step + 1 == kGuideStepCount;
    content.next = MakeGuideButton(palette, last ? texts.startExperience : texts.next, kGuideCommandNext, true, build,
                                   &content.nextLabel);
    auto dots = lumo::Row::create();
    dots->setSpacing(6);
    dots->setCrossAxisAlignment(lumo::kCrossCenter);
    for (unsigned i = 0; i < kGuideStepCount; ++i) {
        content.dots.push_back(MakeDot(i, build, texts));
        dots->addChild(content.dots.back());
    }
    auto footer =
        lumo::Row::create({content.skip, lumo::Expanded::create(1, lumo::Center::create(dots)), content.next});
    footer->setCrossAxisAlignment(lumo::kCrossCenter);
    footer->setSpacing(12);

    auto body = lumo::Column::create({heading, lumo::Expanded::create(1, content.scroll), footer});
    body->setCrossAxisAlignment();
    body->setSpacing(20);
    body->setHeight(sizes.bodyHeight);

    content.card = palette.MakeCard(body);
    content.card->setPadding(32);
    content.card->setSize(sizes.cardWidth, sizes.cardHeight);

    content.surface = std::make_shared<GuideSurface>(build.replies, build.generation);
    content.surface->setPadding(24);
    content.surface->setFocusable(true);
    content.surface->setChild(content.card);
    content.surface->setOnKey([reply = build.replies.command, generation = build.generation](lumo::KeyEvent& key) {
        if (key.type == lumo::kEventKeyDown && key.keyCode == lumo::kKeyEscape && reply) {
            reply(kGuideCommandClose, generation);
        }
    });
    content.root = LumoEntrance::create(content.surface, build.entrance, build.first);
    return content;
}

}  // namespace quorv
