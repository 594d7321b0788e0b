#include "lumo/demo/textfield_scene.h"

#include <string>

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_field.h"

namespace lumo::demo {

namespace {

std::shared_ptr<TextField> loggedField(const std::string& name, const std::string& placeholder) {
    auto field = TextField::create(placeholder);
    field->setOnChanged(
        [name](const std::string& text) { logDemoLine("field " + name + " text=" + jsonQuoted(text)); });
    field->setOnSubmitted(
        [name](const std::string& text) { logDemoLine("submitted " + name + " text=" + jsonQuoted(text)); });
    field->setCornerRadius(6);
    return field;
}

}  // namespace

TextFieldScene makeTextFieldScene() {
    TextFieldScene scene;
    auto name = loggedField("name", "Your name");
    name->setSize(320, 36);
    auto notes = loggedField("notes", "Notes");
    notes->setMultiline(true)->setSmartIndent(true);
    notes->setSize(320, 140);
    auto centred = loggedField("centred", "Centred");
    centred->setCentered(true);
    centred->setSize(320, 36);

    auto column = Column::create({name, notes, centred});
    column->setSpacing(20);
    column->setPadding(24);
    column->setBackgroundColor(Color::fromRgb(0xF4F6FA));
    scene.root = column;
    scene.named = {{"name", name}, {"notes", notes}, {"centred", centred}};
    return scene;
}

}  // namespace lumo::demo
