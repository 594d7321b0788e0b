#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "lumo/core/widget.h"

namespace lumo {

// The base of a concrete widget class `Self` that extends `Base` (Widget, or another widget class): Widget's
// setters, returning `Self*` so a builder chain keeps the concrete type, e.g.
// `std::make_shared<Text>(...)->setPadding(4)->setMaxLines(2)`. Each forwards to Base's setter of the same name
// (Base's other overloads of the name stay visible). Adds no data and no virtual function.
template <class Self, class Base = Widget>
class WidgetOf : public Base {
public:
    using Base::Base;

    // Layout.
    using Base::setSize;
    Self* setSize(float w, float h) {
        Base::setSize(w, h);
        return static_cast<Self*>(this);
    }
    using Base::setWidth;
    Self* setWidth(float w) {
        Base::setWidth(w);
        return static_cast<Self*>(this);
    }
    using Base::setHeight;
    Self* setHeight(float h) {
        Base::setHeight(h);
        return static_cast<Self*>(this);
    }
    using Base::setWidthPercent;
    Self* setWidthPercent(float p) {
        Base::setWidthPercent(p);
        return static_cast<Self*>(this);
    }
    using Base::setHeightPercent;
    Self* setHeightPercent(float p) {
        Base::setHeightPercent(p);
        return static_cast<Self*>(this);
    }
    using Base::setMinSize;
    Self* setMinSize(float w, float h) {
        Base::setMinSize(w, h);
        return static_cast<Self*>(this);
    }
    using Base::setMaxSize;
    Self* setMaxSize(float w, float h) {
        Base::setMaxSize(w, h);
        return static_cast<Self*>(this);
    }
    using Base::setFlex;
    Self* setFlex(float f) {
        Base::setFlex(f);
        return static_cast<Self*>(this);
    }
    using Base::setFlexGrow;
    Self* setFlexGrow(float f) {
        Base::setFlexGrow(f);
        return static_cast<Self*>(this);
    }
    using Base::setPositionAbsolute;
    Self* setPositionAbsolute() {
        Base::setPositionAbsolute();
        return static_cast<Self*>(this);
    }
    using Base::setTop;
    Self* setTop(float v) {
        Base::setTop(v);
        return static_cast<Self*>(this);
    }
    using Base::setLeft;
    Self* setLeft(float v) {
        Base::setLeft(v);
        return static_cast<Self*>(this);
    }
    using Base::setRight;
    Self* setRight(float v) {
        Base::setRight(v);
        return static_cast<Self*>(this);
    }
    using Base::setBottom;
    Self* setBottom(float v) {
        Base::setBottom(v);
        return static_cast<Self*>(this);
    }
    using Base::setPadding;
    Self* setPadding(float p) {
        Base::setPadding(p);
        return static_cast<Self*>(this);
    }
    using Base::setPaddingSymmetric;
    Self* setPaddingSymmetric(float horizontal, float vertical) {
        Base::setPaddingSymmetric(horizontal, vertical);
        return static_cast<Self*>(this);
    }
    using Base::setPaddingLTRB;
    Self* setPaddingLTRB(float l, float t, float r, float b) {
        Base::setPaddingLTRB(l, t, r, b);
        return static_cast<Self*>(this);
    }
    using Base::setPaddingInsets;
    Self* setPaddingInsets(const EdgeInsets& e) {
        Base::setPaddingInsets(e);
        return static_cast<Self*>(this);
    }
    // Appearance.
    using Base::setBackground;
    Self* setBackground(Color c, Shape shape) {
        Base::setBackground(c, shape);
        return static_cast<Self*>(this);
    }
    using Base::setDecoration;
    Self* setDecoration(const BoxDecoration& d) {
        Base::setDecoration(d);
        return static_cast<Self*>(this);
    }
    using Base::setBackgroundRole;
    Self* setBackgroundRole(PaletteRole role) {
        Base::setBackgroundRole(role);
        return static_cast<Self*>(this);
    }
    using Base::setBackgroundColor;
    Self* setBackgroundColor(Color c) {
        Base::setBackgroundColor(c);
        return static_cast<Self*>(this);
    }
    using Base::setCornerRadii;
    Self* setCornerRadii(const float radii[4]) {
        Base::setCornerRadii(radii);
        return static_cast<Self*>(this);
    }
    using Base::setCornerRadius;
    Self* setCornerRadius(float r) {
        Base::setCornerRadius(r);
        return static_cast<Self*>(this);
    }
    using Base::setCornerRadiiLTRB;
    Self* setCornerRadiiLTRB(float a, float b, float c, float d) {
        Base::setCornerRadiiLTRB(a, b, c, d);
        return static_cast<Self*>(this);
    }
    using Base::setBorder;
    Self* setBorder(float width, Color c) {
        Base::setBorder(width, c);
        return static_cast<Self*>(this);
    }
    using Base::setBorderRole;
    Self* setBorderRole(float width, PaletteRole role) {
        Base::setBorderRole(width, role);
        return static_cast<Self*>(this);
    }
    using Base::addShadow;
    Self* addShadow(const BoxShadow& s) {
        Base::addShadow(s);
        return static_cast<Self*>(this);
    }
    using Base::setOpacity;
    Self* setOpacity(float o) {
        Base::setOpacity(o);
        return static_cast<Self*>(this);
    }
    using Base::setRotation;
    Self* setRotation(float degrees) {
        Base::setRotation(degrees);
        return static_cast<Self*>(this);
    }
    using Base::setScale;
    Self* setScale(float s) {
        Base::setScale(s);
        return static_cast<Self*>(this);
    }
    using Base::setTranslation;
    Self* setTranslation(float x, float y) {
        Base::setTranslation(x, y);
        return static_cast<Self*>(this);
    }
    using Base::setClipsContent;
    Self* setClipsContent(bool clip) {
        Base::setClipsContent(clip);
        return static_cast<Self*>(this);
    }
    // Visibility, input and identity.
    using Base::setVisible;
    Self* setVisible(bool v) {
        Base::setVisible(v);
        return static_cast<Self*>(this);
    }
    using Base::setPaintVisible;
    Self* setPaintVisible(bool v) {
        Base::setPaintVisible(v);
        return static_cast<Self*>(this);
    }
    using Base::setEnabled;
    Self* setEnabled(bool e) {
        Base::setEnabled(e);
        return static_cast<Self*>(this);
    }
    using Base::setFocusable;
    Self* setFocusable(bool f) {
        Base::setFocusable(f);
        return static_cast<Self*>(this);
    }
    using Base::setOnTap;
    Self* setOnTap(std::function<void()> f) {
        Base::setOnTap(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setOnSecondaryTap;
    Self* setOnSecondaryTap(std::function<void()> f) {
        Base::setOnSecondaryTap(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setOnHover;
    Self* setOnHover(std::function<void(bool)> f) {
        Base::setOnHover(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setOnPressChanged;
    Self* setOnPressChanged(std::function<void(bool)> f) {
        Base::setOnPressChanged(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setOnFocusChange;
    Self* setOnFocusChange(std::function<void(bool)> f) {
        Base::setOnFocusChange(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setOnKey;
    Self* setOnKey(std::function<void(KeyEvent&)> f) {
        Base::setOnKey(std::move(f));
        return static_cast<Self*>(this);
    }
    using Base::setCursor;
    Self* setCursor(Cursor c) {
        Base::setCursor(c);
        return static_cast<Self*>(this);
    }
    using Base::setTabIndex;
    Self* setTabIndex(int32_t index) {
        Base::setTabIndex(index);
        return static_cast<Self*>(this);
    }
    using Base::setSemanticsHidden;
    Self* setSemanticsHidden(bool hidden) {
        Base::setSemanticsHidden(hidden);
        return static_cast<Self*>(this);
    }
    using Base::setLayoutDirection;
    Self* setLayoutDirection(int direction) {
        Base::setLayoutDirection(direction);
        return static_cast<Self*>(this);
    }
    using Base::setSemanticsLabel;
    Self* setSemanticsLabel(const std::string& label) {
        Base::setSemanticsLabel(label);
        return static_cast<Self*>(this);
    }
    using Base::setButtonRole;
    Self* setButtonRole() {
        Base::setButtonRole();
        return static_cast<Self*>(this);
    }
    using Base::setKey;
    Self* setKey(const std::string& text) {
        Base::setKey(text);
        return static_cast<Self*>(this);
    }
    using Base::setFocusNode;
    Self* setFocusNode(std::shared_ptr<FocusNode> node) {
        Base::setFocusNode(std::move(node));
        return static_cast<Self*>(this);
    }
    using Base::bindAnimation;
    Self* bindAnimation(AnimationController& controller) {
        Base::bindAnimation(controller);
        return static_cast<Self*>(this);
    }
};

}  // namespace lumo
