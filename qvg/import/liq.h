#pragma once
// What the users of libimagequant share: its objects freed by unique_ptr, and
// its palette of at most 255 colours as colours 1 to 255 in 6 bits.
#include <libimagequant.h>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "qvg/import/colours.h"

struct LiqFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// libimagequant's OpenMP threads spin while they wait, and the runtime reads
// its wait policy only as it starts, before main. For qvg's pictures one
// thread is as fast as a team that sleeps, and never fights a busy machine
// for its processors. Called before each quantisation.
inline void liqthreads() {
#ifdef _OPENMP
    omp_set_num_threads(1);
#endif
}

inline void liqcolours(const liq_palette* colours, Palette& palette) {
    for (unsigned entry = 0; entry < colours->count && entry < 255; ++entry) {
        palette[3 * (entry + 1)] = sixbit(colours->entries[entry].r);
        palette[3 * (entry + 1) + 1] = sixbit(colours->entries[entry].g);
        palette[3 * (entry + 1) + 2] = sixbit(colours->entries[entry].b);
    }
}
