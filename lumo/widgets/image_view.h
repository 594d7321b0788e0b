#pragma once
// An image scaled into its box: inline SVG markup, or a file through the process-wide image cache.

#include <memory>
#include <string>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Image;

// How an image is scaled into the box.
enum ImageFit : int {
    kFitFill = 0,       // stretched to the box
    kFitContain = 1,    // whole image inside the box
    kFitCover = 2,      // box covered, image cropped
    kFitWidth = 3,      // width fills the box
    kFitHeight = 4,     // height fills the box
    kFitNone = 5,       // natural size (any other value too)
    kFitScaleDown = 6,  // inside the box, never enlarged
};

// Image view states.
inline constexpr int kImageNone = 0;
inline constexpr int kImageLoaded = 1;
inline constexpr int kImageFailed = 2;

// Where an image of iw x ih is drawn in a box of bw x bh: the visible part of the image and the box area it
// fills. Empty rectangles when any size is not finite or not above 0.
struct ImagePlacement {
    Rect source;
    Rect destination;
};
ImagePlacement placeImage(float iw, float ih, float bw, float bh, int fit, float alignX, float alignY);

class ImageView : public WidgetOf<ImageView> {
public:
    // Markup when the source contains "<svg" or "<?xml", else a file path; empty loads nothing.
    explicit ImageView(const std::string& source);
    ~ImageView() override;

    static std::shared_ptr<ImageView> create(const std::string& source);

    // Holds the image when it has a picture or an animation; else shows the error state.
    void setImage(std::shared_ptr<Image> picture);
    ImageView* setFit(int value);
    // Each of x (left -1 .. right 1) and y (top -1 .. bottom 1).
    ImageView* setAlignment(float x, float y);
    // Shown as the child while the image failed.
    ImageView* setErrorWidget(std::shared_ptr<Widget> widget);

    Size intrinsicSize(float maxWidth, float maxHeight) override;
    void onPaint(Canvas* canvas) override;

    std::shared_ptr<Image> image;
    int fit = kFitFill;
    float alignmentX = 0.0f;
    float alignmentY = 0.0f;
    int status = kImageNone;
    std::string errorText;
    std::shared_ptr<Widget> errorWidget;

private:
    void showStatusChild();
};

}  // namespace lumo
