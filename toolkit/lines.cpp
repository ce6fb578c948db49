// Lines, rectangle outlines, filled rectangles and buttons.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "toolkit/graphics.h"
#include "toolkit/rowkernels.h"

namespace {

// Row y from x1 to x2 (x1 <= x2), already inside the clip rectangle.
inline void span(int x1, int x2, int y) {
    qvg::toolkit::rowkernels->fill(screenbase + y * SCREEN_WIDTH + x1, drawcolor, x2 - x1 + 1, 1);
}

// Every point of the walk goes through the test of plot; the minor coordinate
// moves only when the accumulated error reaches n.
void walkline(int x1, int y1, int x2, int y2) {
    int dx = x2 - x1, dy = y2 - y1;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int ax = std::abs(dx), ay = std::abs(dy);
    int n = ax > ay ? ax : ay;
    int left = clipleft, top = cliptop, right = clipright, bottom = clipbottom;
    std::uint8_t* base = screenbase;
    std::uint8_t colour = drawcolor;
    int x = x1, y = y1, error = 0;
    if (n == ax) {
        for (int k = 0; k <= n; ++k) {
            if (x >= left && x <= right && y >= top && y <= bottom) base[y * SCREEN_WIDTH + x] = colour;
            error += ay;
            x += sx;
            if (error >= n) {
                error -= n;
                y += sy;
            }
        }
    } else {
        for (int k = 0; k <= n; ++k) {
            if (x >= left && x <= right && y >= top && y <= bottom) base[y * SCREEN_WIDTH + x] = colour;
            error += ax;
            if (error >= n) {
                error -= n;
                x += sx;
            }
            y += sy;
        }
    }
}

}  // namespace

void drawline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    if (y1 == y2 && y1 >= cliptop && y1 <= clipbottom) {
        int a = x1, b = x2;
        if (a > b) std::swap(a, b);
        if (a < clipleft) a = clipleft;
        if (b > clipright) b = clipright;
        if (b - a + 1 > 0) span(a, b, y1);
    } else if (x1 == x2 && x1 >= clipleft && x1 <= clipright) {
        int a = y1, b = y2;
        if (a > b) std::swap(a, b);
        if (a < cliptop) a = cliptop;
        if (b > clipbottom) b = clipbottom;
        for (int y = a; y <= b; ++y) screenbase[y * SCREEN_WIDTH + x1] = drawcolor;
    } else {
        walkline(x1, y1, x2, y2);
    }
}

void drawrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    drawline(x1, y1, x2, y1);
    drawline(x2, y2, x1, y2);
    drawline(x1, y1, x1, y2);
    drawline(x2, y1, x2, y2);
}

// Row by row the same as drawline(x1, y, x2, y) for y from the upper corner to
// the lower: rows outside the clip rows draw nothing, the others are spans
// clamped to the clip columns.
void fillrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    int left = x1 < x2 ? x1 : x2;
    int right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2;
    int bottom = y1 < y2 ? y2 : y1;
    if (left < clipleft) left = clipleft;
    if (right > clipright) right = clipright;
    if (top < cliptop) top = cliptop;
    if (bottom > clipbottom) bottom = clipbottom;
    if (right < left || bottom < top) return;
    qvg::toolkit::rowkernels->fill(screenbase + top * SCREEN_WIDTH + left, drawcolor, right - left + 1, bottom - top + 1);
}

void drawbutton(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    setdrawcolor(0);
    drawrect(static_cast<std::int16_t>(x1 - 1), static_cast<std::int16_t>(y1 - 1), static_cast<std::int16_t>(x2 + 1),
             static_cast<std::int16_t>(y2 + 1));
    setdrawcolor(254);
    fillrect(x1, y1, x2, y2);
    setdrawcolor(255);
    drawline(x2, y1, x2, y2);
    drawline(x2, y2, x1, y2);
    setdrawcolor(253);
    drawline(x1, y1, x2, y1);
    drawline(x1, y1, x1, y2);
}
