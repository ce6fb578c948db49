#pragma once
// The browser viewer's C entry points (exported from the WebAssembly module;
// also built natively for the fuzz target). Strings returned stay valid until
// the next call that opens or draws.
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define VIEWER_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define VIEWER_EXPORT extern "C"
#endif

// What vieweropen and vieweropenmember return.
constexpr int VIEWER_FAILED = 0;   // viewermessage says why
constexpr int VIEWER_PICTURE = 1;  // a picture to draw
constexpr int VIEWER_LIBRARY = 2;  // a library: its members are listed

// Takes a copy of the file's bytes and finds their kind (or takes them as
// kind, a name as qvg show --as takes it; empty or null: found from the
// bytes); draws the picture (viewerdraw gives it at any scale), or lists a
// library. palette, when not null, is the palette file that came with a block.
VIEWER_EXPORT int vieweropen(const std::uint8_t* bytes, std::uint32_t length, const std::uint8_t* palette,
                             std::uint32_t palettelength, const char* kind);
// 1 when password (NUL-terminated, may be empty) opens the library opened
// last, or it has none: as HOARD, its members are listed only then.
VIEWER_EXPORT int viewerunlock(const char* password);
// Draws member index of the unlocked library. A block member takes its
// colours from the member of the same name with the extension .PAL.
VIEWER_EXPORT int vieweropenmember(int index);

// Why the last call failed, or a note on a picture drawn (empty when none).
VIEWER_EXPORT const char* viewermessage();
// The kind of what is shown: "sprites", "font", "block", "palette", "cel", "library" or "unknown".
VIEWER_EXPORT const char* viewerkind();
// The picture's size at scale 1; 0 when there is none.
VIEWER_EXPORT int viewerwidth();
VIEWER_EXPORT int viewerheight();
// The picture at scale as RGBA bytes, (width x scale) x (height x scale)
// pixels row by row, 6-bit colours widened as savescreen widens them; null
// when there is no picture or it is too large at that scale (viewermessage).
// Scaling the picture drawn does not draw it again.
VIEWER_EXPORT const std::uint8_t* viewerdraw(int scale);

// The members of the library opened last, as its listing shows them; none
// until it is unlocked.
VIEWER_EXPORT int viewermembercount();
VIEWER_EXPORT const char* viewermembername(int index);
VIEWER_EXPORT int viewermemberstatus(int index);
VIEWER_EXPORT std::uint32_t viewermembersize(int index);
// 1 when the library opened last has a password.
VIEWER_EXPORT int viewerprotected();
