#pragma once
// The drawing's inner loops over rows of the surface (stride 320), in the
// fastest way the processor has: AVX-512 (BW, VL and VBMI: masked stores,
// byte permutes), AVX2, or plain code
// (with SSE2 where every x86-64 has it). Every way gives the same bytes. A
// drawing call makes one call through the table, however many rows it draws.
#include <cstddef>
#include <cstdint>

namespace qvg::toolkit {

enum { DRAW_BY_PLAIN, DRAW_BY_AVX2, DRAW_BY_AVX512, DRAW_WAYS };

// rows rows of width bytes from dst on, each 320 bytes below the one before;
// the source's rows are srcstride apart (0 repeats one row, a negative stride
// walks upwards). width is at least 1.
struct RowKernels {
    void (*fill)(std::uint8_t* dst, std::uint8_t colour, int width, int rows);
    void (*copy)(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows);
    // As copy, but a source byte of 0 leaves the surface's byte.
    void (*keyed)(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows);
    // As copy and keyed with each row mirrored: dst[i] = src[-i], src at the
    // row's rightmost source byte.
    void (*reversed)(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows);
    void (*reversedkeyed)(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows);
    // rowcount rows of count bytes (count at most 320), byte i of row r
    // pixels[rows[r] * length + columns[i]], drawn as copy or (keyed) as keyed
    // draws them; the columns and rows never fall, the columns are below
    // length, the source's row length.
    void (*scaled)(std::uint8_t* dst, const std::uint8_t* pixels, int length, const std::uint16_t* columns, int count,
                   const std::uint16_t* rows, int rowcount, bool keyed);
};

// The way in use: the fastest available, unless a test or benchmark chose.
extern const RowKernels* rowkernels;
// Whether this processor (and this build) has a way; the plain one it always has.
bool drawwayavailable(int way);
int drawwayfastest();
// Draws by an available way from now on (tests and benchmarks compare them).
void usedrawway(int way);
const RowKernels& drawway(int way);

}  // namespace qvg::toolkit
