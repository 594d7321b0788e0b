#include "lumo/demo/list_scene.h"

#include <string>

#include "lumo/core/color.h"
#include "lumo/core/logging.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_widget.h"

namespace lumo::demo {

namespace {

constexpr float kListPagePadding = 16.0f;
constexpr float kShortRow = 44.0f;
constexpr float kTallRow = 60.0f;
constexpr float kRowPadding = 12.0f;

std::shared_ptr<Widget> makeRow(int index) {
    auto label = Text::create("Row " + std::to_string(index), 14.0f, ColorSpec::fromRole(kRoleOnSurface));
    label->setFlexGrow(1);
    auto select = std::make_shared<Button>("Select");
    select->setOutlinedVariant();
    std::weak_ptr<Widget> weak = select;
    select->setOnFocusChange([weak, index](bool gained) {
        if (gained && weak.lock())
            logDemoLine("focus row=" + std::to_string(index));
    });
    auto row = Row::create({label, select});
    row->setCrossAxisAlignment(kCrossCenter);
    row->setPaddingSymmetric(kRowPadding, 0);
    row->setBackgroundColor(index % 2 ? Color::fromRgb(0xEEF1F6) : Color::fromRgb(0xFFFFFF));
    return row;
}

}  // namespace

ListScene makeListScene() {
    ListScene scene;
    scene.list = ListView::create(kListSceneRows, makeRow);
    scene.list->setItemExtentBuilder([](int i) { return i % 2 ? kTallRow : kShortRow; });
    scene.list->setFlexGrow(1);
    auto page = Column::create({scene.list});
    page->setPadding(kListPagePadding);
    page->setBackgroundColor(Color::fromRgb(0xF4F6FA));
    scene.root = page;
    scene.named = {{"list", scene.list}};
    return scene;
}

void logListStateIfChanged(const ListScene& scene) {
    if (!scene.list)
        return;
    ListSceneState& s = *scene.state;
    const ListView& list = *scene.list;
    if (s.logged && s.offset == list.offset && s.first == list.firstIndex && s.last == list.lastIndex &&
        s.rows == list.rows.size())
        return;
    s = {true, list.offset, list.firstIndex, list.lastIndex, list.rows.size()};
    getLogger("demo")->info("[Demo] list offset={} first={} last={} rows={}", list.offset, list.firstIndex,
                            list.lastIndex, list.rows.size());
}

}  // namespace lumo::demo
