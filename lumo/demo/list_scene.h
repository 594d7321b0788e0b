#pragma once
// The demo's "list" scene: a virtual list of 10,000 rows "Row N" whose heights alternate between two values
// (from an extent builder), each row with a focusable "Select" button. The list's offset and built range go
// to the "demo" log after every frame in which they changed, and the row whose button takes the focus.

#include <memory>

#include "lumo/demo/widgets_scene.h"
#include "lumo/widgets/list_view.h"

namespace lumo::demo {

inline constexpr int kListSceneWidth = 480;
inline constexpr int kListSceneHeight = 420;
inline constexpr int kListSceneRows = 10000;

struct ListSceneState {
    bool logged = false;
    double offset = 0.0;
    int first = 0;
    int last = -1;
    size_t rows = 0;
};

struct ListScene {
    std::shared_ptr<Widget> root;
    std::shared_ptr<ListView> list;
    NamedWidgets named;  // list
    std::shared_ptr<ListSceneState> state = std::make_shared<ListSceneState>();
};

ListScene makeListScene();

// Logs "[Demo] list offset=O first=F last=L rows=R" when any of them differs from the last line logged.
void logListStateIfChanged(const ListScene& scene);

}  // namespace lumo::demo
