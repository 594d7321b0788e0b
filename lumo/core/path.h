#pragma once

#include <cstdint>
#include <vector>

#include "lumo/core/geometry.h"

namespace lumo {

// Path commands; the numbers match the vector renderer's own, so the lists are handed over unchanged.
enum PathCommand : uint8_t { kPathClose = 0, kPathMove = 1, kPathLine = 2, kPathCubic = 3 };

// Scales both corner radii down by one factor so neither exceeds half its side. Negative radii count as 0;
// when the box is empty or either radius is 0, both become 0 (a square corner).
void fitCornerRadii(float width, float height, float& rx, float& ry);

// A vector outline of moves, lines, cubic curves and closes. A move and a line add one point, a cubic
// three (two controls and the end point), a close none.
class Path {
public:
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    // Stored as the equivalent cubic.
    void quadTo(float cx, float cy, float x, float y);
    void cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void close();

    void addRect(const Rect& r);
    // Clockwise from the top edge; nothing for an empty rectangle, a plain rectangle when the fitted radii are 0.
    void addRoundRect(const Rect& r, float rx, float ry);
    // The inscribed ellipse as four quarter-turn cubics starting at angle 0, closed.
    void addOval(const Rect& r);
    void addCircle(float cx, float cy, float radius);

    // Elliptical arc as cubics, preceded by a move to its start; angles in degrees from +x towards +y.
    void appendArc(float cx, float cy, float rx, float ry, float startDegrees, float sweepDegrees);

    const std::vector<uint8_t>& commands() const { return commands_; }
    const std::vector<Point>& points() const { return points_; }
    Point currentPoint() const { return current_; }
    bool isEmpty() const { return commands_.empty(); }

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<uint8_t> commands_;
    std::vector<Point> points_;
    Point current_;
};

}  // namespace lumo
