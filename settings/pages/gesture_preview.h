#pragma once
// The pictures of gesture shapes. A shape's path text holds x, y pairs on a 0..100 box (y downwards),
// separated by blanks or commas, for example "0,100 0,0" (a stroke upwards). GesturePreview draws a stored
// shape fitted into its box with a dot at the start and an arrow head at the end; GestureCanvas lets the
// user draw a new stroke with the primary button and writes it into the Draft as path text.

#include <memory>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft.h"

namespace quorv::settings {

struct GesturePoint {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const GesturePoint&, const GesturePoint&) = default;
};

// The pairs of the path text in order, up to the first token that is no number (or a number without its
// partner); with finiteOnly, pairs holding an infinite or NaN value are left out.
std::vector<GesturePoint> ParseGesturePath(const std::string& text, bool finiteOnly);

class GesturePreview : public lumo::WidgetOf<GesturePreview, lumo::Container> {
public:
    GesturePreview(std::string pathText, lumo::Color color);
    ~GesturePreview() override;

    // Replaces the points with those of the text and repaints.
    void SetPath(std::string text);
    void onPaint(lumo::Canvas* canvas) override;

    std::vector<GesturePoint> points;
    lumo::Color color;
};

// The drawing area of one shape's page. Bound to the JSON pointer of a path text in the Draft: a primary
// press empties the text and starts a stroke, each pointer event while drawing appends one point (at most
// 4096 per stroke), and the release, a lost pointer capture or the pointer leaving the window ends the
// stroke and posts "draft_changed" once, so the new stroke is saved like any other edit.
class GestureCanvas : public lumo::WidgetOf<GestureCanvas, lumo::Container> {
public:
    static constexpr int kMaxSamples = 4096;
    static constexpr float kMargin = 20.0f;

    GestureCanvas(std::shared_ptr<Draft> draft, std::string path, lumo::Color stroke, lumo::Color background,
                  PostFunction post);
    ~GestureCanvas() override;

    void onEvent(lumo::Event& e) override;
    void onPaint(lumo::Canvas* canvas) override;

    std::shared_ptr<Draft> draft;
    std::string path;
    lumo::Color strokeColor;
    PostFunction post;
    bool drawing = false;
    int sampleCount = 0;

private:
    void AppendSample(float globalX, float globalY);
    void EndStroke();
};

// The canvas of a page for the path text at path, in the page's text colour on its surface colour.
std::shared_ptr<GestureCanvas> MakeGestureCanvas(const Page& page, std::string path);

}  // namespace quorv::settings
