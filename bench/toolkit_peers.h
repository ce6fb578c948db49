#pragma once
// The peers' 320 x 200 surfaces for benchmarks beside the toolkit.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "qvg/toolkit/graphics.h"

// An 8-bit Allegro 4 memory bitmap of the screen's size, cleared to 0.
inline BITMAP* allegroscreen() {
    static BITMAP* bitmap = [] {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        return create_bitmap_ex(8, SCREEN_WIDTH, SCREEN_HEIGHT);
    }();
    clear_to_color(bitmap, 0);
    return bitmap;
}
