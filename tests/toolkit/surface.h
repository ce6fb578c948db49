#pragma once
// Helpers for tests that look at the drawing surface.
#include <set>
#include <utility>

#include "qvg/toolkit/graphics.h"

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// Every point of the surface that holds colour.
inline Points pointsof(int colour) {
    Points points;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (screenbase[y * SCREEN_WIDTH + x] == colour) points.insert({x, y});
    return points;
}

// Every point of the rectangle x1..x2 by y1..y2, both included.
inline Points rectangle(int x1, int y1, int x2, int y2) {
    Points points;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) points.insert({x, y});
    return points;
}
