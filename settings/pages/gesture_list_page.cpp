#include "settings/pages/gesture_list_page.h"

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/gesture_draft_edits.h"
#include "settings/pages/gesture_preview.h"

namespace quorv::settings {
namespace {

constexpr const char* kGestureListPath = "/gesture_list";

void GestureListRename(const Page& page, std::size_t index, const std::string& name) {
    // A field of an older build whose card is gone writes nothing.
    if (!WriteMember(page.draft->config, std::string(kGestureListPath) + "/" + std::to_string(index), "shape", name))
        return;
    page.post(ChangedAt(*page.draft, {std::string(kGestureListPath) + "/" + std::to_string(index)}));
}

void GestureListDelete(const Page& page, std::size_t index) {
    nlohmann::json* list = EditableList(page.draft->config, kGestureListPath);
    if (list && index < list->size())
        list->erase(index);
    page.post(ChangedAt(*page.draft, {kGestureListPath}));
    page.post(NativeCommand{RefreshPages{}});
}

std::shared_ptr<lumo::Widget> GestureListCard(const std::shared_ptr<Page>& shared, const Palette& palette,
                                              std::size_t index, const nlohmann::json& entry) {
    const Page& page = *shared;
    auto card = page.MakeColumn();
    card->setSpacing(8);
    card->setPadding(10);

    auto preview = std::make_shared<GesturePreview>(entry.at("path").get<std::string>(), palette.accent);
    preview->setHeight(142);
    preview->setCornerRadius(10);
    preview->setBorder(1, page.tintColor);
    preview->setBackgroundColor(lumo::lerpColor(page.surfaceColor, palette.border, 0.3f));
    card->addChild(preview);

    auto name = page.MakeTextField(page.tr("settings.gesture.name_placeholder"));
    name->setText(entry.at("shape").get<std::string>());
    name->setCentered(true);
    name->setHeight(32);
    name->setOnChanged([shared, index](const std::string& text) { GestureListRename(*shared, index, text); });
    card->addChild(name);

    auto remove = page.CloseButton([] {});
    remove->setSize(25, 25);
    remove->setSemanticsLabel(page.tr("settings.common.delete"));
    remove->setPositionAbsolute();
    remove->setRight(16);
    remove->setTop(16);
    remove->setTextVariant();
    remove->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}),
                      lumo::ColorSpec::fromColor({0.937f, 0.267f, 0.267f, 1}));
    remove->setPaintVisible(false);
    ConfirmOnTap(shared, remove, "settings.common.delete", "settings.common.delete_confirm",
                 [shared, index] { GestureListDelete(*shared, index); });
    const std::weak_ptr<lumo::Widget> weakRemove = remove;
    card->addChild(remove);

    auto box = lumo::Container::create(card);
    box->setPadding(0);
    box->setCornerRadius(16);
    box->setBorder(1, page.tintColor);
    box->setBackgroundColor(page.surfaceColor);
    box->layoutBox().setFlexBasis(150);
    box->layoutBox().setFlexGrow(1);
    box->setMaxSize(210, 10000);
    box->setOnHover([weakRemove](bool inside) {
        if (const auto button = weakRemove.lock())
            button->setPaintVisible(inside);
    });
    return box;
}

void BuildGestureCards(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto shared = std::make_shared<Page>(page);
    const Palette palette = MakePalette(page.dark);
    column->addChild(page.InfoNote(page.tr("settings.gesture.list_hint"), true));

    auto cards = page.MakeColumn();
    cards->layoutBox().setFlexDirection(lumo::kFlexRow);
    cards->layoutBox().setFlexWrap(true);
    cards->layoutBox().setGap(lumo::LayoutGutter::All, 12);
    column->addChild(cards);

    const nlohmann::json& list = ReadAt(page.draft->config, kGestureListPath);
    const std::size_t count = list.is_null() ? 0 : list.size();
    for (std::size_t i = 0; i < count; ++i)
        cards->addChild(GestureListCard(shared, palette, i, list.at(i)));
    if (count == 0)
        column->addChild(page.Label(page.tr("settings.gesture.empty_list"), 14));
}

void BuildGestureShape(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const nlohmann::json& value = ReadAt(page.draft->config, page.path);
    if (value.is_object() && value.contains("path")) {
        column->addChild(page.Label(page.tr("native.draw_gesture"), 13));
        column->addChild(MakeGestureCanvas(page, page.path + "/path"));
    }
    page.AutoFields(column, page.path);
}

}  // namespace

void BuildGestures(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    // A shape page of an element that is gone (deleted since the path was taken) shows the list.
    if (page.path == kGestureListPath || !FindAt(page.draft->config, page.path))
        BuildGestureCards(page, column);
    else
        BuildGestureShape(page, column);
}

}  // namespace quorv::settings
