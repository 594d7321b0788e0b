#pragma once
// The demo's "editor" scene: a code editor with line numbers, a small highlighter that colours "local",
// "function" and "end", and completions from a fixed word list for the identifier before the caret; beside it
// a list of 50 draggable chips ("chip-1" is the first) and a drop target "trash". Logged: every change as
// "[Demo] field editor text=T" (T a JSON string), an accepted drop as "[Demo] drop item=N" and every drag's end
// as "[Demo] drag end accepted=0|1".

#include <memory>

#include "lumo/demo/widgets_scene.h"

namespace lumo::demo {

inline constexpr int kEditorSceneWidth = 720;
inline constexpr int kEditorSceneHeight = 480;
inline constexpr int kEditorSceneChips = 50;

struct EditorScene {
    std::shared_ptr<Widget> root;
    NamedWidgets named;  // editor, chip-1, trash, list
};

EditorScene makeEditorScene();

}  // namespace lumo::demo
