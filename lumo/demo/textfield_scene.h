#pragma once
// The demo's "textfield" scene: a single-line field "name", a multi-line smart-indent field "notes" and a
// centred field "centred". Every change is logged as "[Demo] field NAME text=T" and every submission as
// "[Demo] submitted NAME text=T", with T a JSON string.

#include <memory>

#include "lumo/demo/widgets_scene.h"

namespace lumo::demo {

inline constexpr int kTextFieldSceneWidth = 480;
inline constexpr int kTextFieldSceneHeight = 360;

struct TextFieldScene {
    std::shared_ptr<Widget> root;
    NamedWidgets named;  // name, notes, centred
};

TextFieldScene makeTextFieldScene();

}  // namespace lumo::demo
