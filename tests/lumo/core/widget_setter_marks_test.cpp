// Widget setters ask for a repaint, a layout or new semantics only when the value they set changes.

#include "lumo/core/widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lumo/core/test_window.h"
#include "lumo/core/theme.h"

namespace lumo {
namespace {

// A root widget that counts the layouts it runs.
class CountedLayouts : public Widget {
public:
    void didLayout(float, float) override { ++layouts; }
    int layouts = 0;
};

// What one call asked for.
struct Asked {
    bool repaint = false;
    bool layout = false;
    bool semantics = false;

    friend bool operator==(const Asked&, const Asked&) = default;
};

std::ostream& operator<<(std::ostream& out, const Asked& a) {
    return out << "{repaint " << a.repaint << ", layout " << a.layout << ", semantics " << a.semantics << "}";
}

constexpr Asked kLayout{true, true, false};
constexpr Asked kPaint{true, false, false};
constexpr Asked kSemantics{false, false, true};
constexpr Asked kNothing{false, false, false};

// A laid-out root widget in a window: runs a setter on it and tells what the setter asked for, reading the
// window's repaint requests, whether the next frame's layout runs, and the semantics revision.
class Probe {
public:
    Probe() {
        widget_->attach(&window_);
        widget_->layout(100, 100);
    }
    ~Probe() { widget_->attach(nullptr); }

    Asked run(const std::function<void(Widget&)>& set) {
        const uint64_t requests = window_.repaintRequests;
        const uint64_t semantics = widget_->semanticsRevision();
        const int layouts = widget_->layouts;
        set(*widget_);
        Asked asked;
        asked.repaint = window_.repaintRequests != requests;
        asked.semantics = widget_->semanticsRevision() != semantics;
        widget_->layout(100, 100);
        asked.layout = widget_->layouts != layouts;
        return asked;
    }

private:
    test::TestWindow window_;
    std::shared_ptr<CountedLayouts> widget_ = std::make_shared<CountedLayouts>();
};

using Setter = std::function<void(Widget&)>;

struct SetterCase {
    std::string name;
    Setter set;    // sets a value the widget does not start with
    Setter other;  // sets another value again; null when the setter has one value only
    Asked asks;    // what a change asks for
};

BoxDecoration decorationWithRadius(float r) {
    BoxDecoration d;
    d.background = {0.2f, 0.4f, 0.6f, 1.0f};
    d.cornerRadii[2] = r;
    return d;
}

const float kRadiiA[4] = {1, 2, 3, 4};
const float kRadiiB[4] = {1, 2, 3, 5};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

TEST(WidgetSetterMarks, SettingTheCurrentValueAsksForNothingAndAChangeAsksForItsMark) {
    const Asked kAll{true, true, true};
    const Asked kPaintAndSemantics{true, false, true};
    const SetterCase cases[] = {
        // Layout.
        {"setSize", [](Widget& w) { w.setSize(40, 20); }, [](Widget& w) { w.setSize(40, 30); }, kLayout},
        {"setWidth", [](Widget& w) { w.setWidth(40); }, [](Widget& w) { w.setWidth(50); }, kLayout},
        {"setHeight", [](Widget& w) { w.setHeight(40); }, [](Widget& w) { w.setHeight(50); }, kLayout},
        {"setWidthPercent", [](Widget& w) { w.setWidthPercent(50); }, [](Widget& w) { w.setWidthPercent(60); },
         kLayout},
        {"setHeightPercent", [](Widget& w) { w.setHeightPercent(50); }, [](Widget& w) { w.setHeightPercent(60); },
         kLayout},
        {"setMinSize", [](Widget& w) { w.setMinSize(10, 10); }, [](Widget& w) { w.setMinSize(10, 12); }, kLayout},
        {"setMaxSize", [](Widget& w) { w.setMaxSize(90, 90); }, [](Widget& w) { w.setMaxSize(80, 90); }, kLayout},
        {"setFlex", [](Widget& w) { w.setFlex(1); }, [](Widget& w) { w.setFlex(2); }, kLayout},
        {"setFlexGrow", [](Widget& w) { w.setFlexGrow(1); }, [](Widget& w) { w.setFlexGrow(2); }, kLayout},
        {"setPositionAbsolute", [](Widget& w) { w.setPositionAbsolute(); }, nullptr, kLayout},
        {"setTop", [](Widget& w) { w.setTop(4); }, [](Widget& w) { w.setTop(5); }, kLayout},
        {"setLeft", [](Widget& w) { w.setLeft(4); }, [](Widget& w) { w.setLeft(5); }, kLayout},
        {"setRight", [](Widget& w) { w.setRight(4); }, [](Widget& w) { w.setRight(5); }, kLayout},
        {"setBottom", [](Widget& w) { w.setBottom(4); }, [](Widget& w) { w.setBottom(5); }, kLayout},
        {"setPadding", [](Widget& w) { w.setPadding(4); }, [](Widget& w) { w.setPadding(5); }, kLayout},
        {"setPaddingSymmetric", [](Widget& w) { w.setPaddingSymmetric(4, 2); },
         [](Widget& w) { w.setPaddingSymmetric(4, 3); }, kLayout},
        {"setPaddingLTRB", [](Widget& w) { w.setPaddingLTRB(1, 2, 3, 4); },
         [](Widget& w) { w.setPaddingLTRB(1, 2, 3, 5); }, kLayout},
        {"setPaddingInsets",
         [](Widget& w) {
             w.setPaddingInsets({1, 2, 3, 4});
         },
         [](Widget& w) {
             w.setPaddingInsets({0, 2, 3, 4});
         },
         kLayout},
        // Paint.
        {"setBackground", [](Widget& w) { w.setBackground(kRed, Shape::Circle); },
         [](Widget& w) { w.setBackground(kRed, Shape::Box); }, kPaint},
        {"setDecoration", [](Widget& w) { w.setDecoration(decorationWithRadius(3)); },
         [](Widget& w) { w.setDecoration(decorationWithRadius(4)); }, kPaint},
        {"setBackgroundRole", [](Widget& w) { w.setBackgroundRole(kRoleSurface); },
         [](Widget& w) { w.setBackgroundRole(kRoleBorder); }, kPaint},
        {"setBackgroundColor", [](Widget& w) { w.setBackgroundColor(kRed); },
         [](Widget& w) { w.setBackgroundColor(kGreen); }, kPaint},
        {"setCornerRadii", [](Widget& w) { w.setCornerRadii(kRadiiA); }, [](Widget& w) { w.setCornerRadii(kRadiiB); },
         kPaint},
        {"setCornerRadius", [](Widget& w) { w.setCornerRadius(4); }, [](Widget& w) { w.setCornerRadius(5); }, kPaint},
        {"setCornerRadiiLTRB", [](Widget& w) { w.setCornerRadiiLTRB(1, 2, 3, 4); },
         [](Widget& w) { w.setCornerRadiiLTRB(4, 3, 2, 1); }, kPaint},
        {"setBorder", [](Widget& w) { w.setBorder(1, kRed); }, [](Widget& w) { w.setBorder(1, kGreen); }, kPaint},
        {"setBorderRole", [](Widget& w) { w.setBorderRole(1, kRoleBorder); },
         [](Widget& w) { w.setBorderRole(2, kRoleBorder); }, kPaint},
        {"setOpacity", [](Widget& w) { w.setOpacity(0.5f); }, [](Widget& w) { w.setOpacity(0.25f); }, kPaint},
        {"setRotation", [](Widget& w) { w.setRotation(10); }, [](Widget& w) { w.setRotation(20); }, kPaint},
        {"setScale", [](Widget& w) { w.setScale(2); }, [](Widget& w) { w.setScale(3); }, kPaint},
        {"setTranslation", [](Widget& w) { w.setTranslation(3, 4); }, [](Widget& w) { w.setTranslation(3, 5); },
         kPaint},
        {"setClipsContent", [](Widget& w) { w.setClipsContent(true); }, [](Widget& w) { w.setClipsContent(false); },
         kPaint},
        // Semantics.
        {"setSemanticsLabel", [](Widget& w) { w.setSemanticsLabel("a"); }, [](Widget& w) { w.setSemanticsLabel("b"); },
         kSemantics},
        {"setButtonRole", [](Widget& w) { w.setButtonRole(); }, nullptr, kSemantics},
        {"setFocusable", [](Widget& w) { w.setFocusable(true); }, [](Widget& w) { w.setFocusable(false); }, kSemantics},
        // Visibility and enabled.
        {"setVisible", [](Widget& w) { w.setVisible(false); }, [](Widget& w) { w.setVisible(true); }, kAll},
        {"setPaintVisible", [](Widget& w) { w.setPaintVisible(false); }, [](Widget& w) { w.setPaintVisible(true); },
         kAll},
        {"setEnabled", [](Widget& w) { w.setEnabled(false); }, [](Widget& w) { w.setEnabled(true); },
         kPaintAndSemantics},
    };
    for (const SetterCase& c : cases) {
        Probe probe;
        EXPECT_EQ(probe.run(c.set), c.asks) << c.name << ": first change";
        EXPECT_EQ(probe.run(c.set), kNothing) << c.name << ": the same value again";
        if (c.other) {
            EXPECT_EQ(probe.run(c.other), c.asks) << c.name << ": another value";
        }
    }
}

TEST(WidgetSetterMarks, AnExplicitColourEqualToTheStoredOneStillReplacesARole) {
    const Setter roleThenColour[] = {
        [](Widget& w) { w.setBackgroundColor(w.boxStyle().decoration.background); },
        [](Widget& w) { w.setBackground(w.boxStyle().decoration.background, w.boxStyle().decoration.shape); },
        [](Widget& w) { w.setDecoration(w.boxStyle().decoration); },
    };
    for (size_t i = 0; i < std::size(roleThenColour); ++i) {
        Probe probe;
        probe.run([](Widget& w) { w.setBackgroundRole(kRoleSurface); });
        EXPECT_EQ(probe.run(roleThenColour[i]), kPaint) << "setter " << i;
    }
    Probe probe;
    probe.run([](Widget& w) { w.setBorderRole(1, kRoleBorder); });
    EXPECT_EQ(probe.run([](Widget& w) { w.setBorder(1, w.boxStyle().decoration.borderColor); }), kPaint);
}

TEST(WidgetSetterMarks, HandlersAndIdentityAskForNothing) {
    const Setter setters[] = {
        [](Widget& w) { w.setOnTap([] {}); }, [](Widget& w) { w.setOnHover([](bool) {}); },
        [](Widget& w) { w.setKey("row"); },   [](Widget& w) { w.setCursor(Cursor::hand); },
        [](Widget& w) { w.setTabIndex(3); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        Probe probe;
        EXPECT_EQ(probe.run(setters[i]), kNothing) << "setter " << i;
    }
}

}  // namespace
}  // namespace lumo
