#pragma once
// qvg's pictures: any file of ours, held in memory, as an indexed picture.
//
// Contract (the command line and the browser viewer both build on it):
// - Everything here works on bytes in memory. Nothing opens a file, draws on a
//   window or touches the toolkit's screen: the caller reads the file (and, for
//   a block, its palette) and writes or shows the Picture.
// - Any bytes are safe input: a damaged file is drawn as far as it goes, and
//   what cannot be drawn at all is refused with a one-line reason.
// - The same bytes and options always give the same picture, pixel for pixel;
//   `qvg show` writes exactly this picture as an indexed PNG (formats/indexedpng.h,
//   6-bit values scaled as savescreen scales them).
// - Labels are drawn with the toolkit's own text (the ROM font and drawchar's
//   glyphs) on surfaces of their own, and sprite files read with its own
//   loader; the toolkit state the loader uses (the sprite flags) is put back
//   afterwards. Not for use from several threads at once, for that loader.
//
// Sources: qvg/render/ (target qvgrender). They use formats_layouts, the toolkit's
// text and sprite loader and platform_video's default colours; no file layer,
// no window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvg/formats/image.h"
#include "formats/librarymemory.h"

enum class FileKind { unknown, sprites, font, block, palette, cel, library, sound, music };

// "sprites", "font", "block", "palette", "cel", "library", "sound", "music" ("unknown" for unknown).
const char* kindname(FileKind kind);
// The kind a --as argument names (any case); false for none.
bool kindfromname(std::string_view name, FileKind& kind);
// What the bytes are: magic strings for sprite and font files, the CEL
// picture's magic word, a sound file's (VOC or RIFF WAVE), then by layout: a palette is 768 values of 0..63, a
// block is exactly its header's width x height pixels, a library's member walk
// ends exactly at its end; last a tracker module libxmp knows, or, given the
// name, an AdLib song of its extension. unknown when none fits.
FileKind detectkind(const std::uint8_t* bytes, std::size_t length, std::string_view name = {});

// An indexed picture: width x height pixels, row by row from the top, in a
// palette of 256 red, green, blue entries of 6-bit DAC values.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    Palette palette{};
};

struct RenderRequest {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    FileKind kind = FileKind::unknown;  // unknown: detectkind decides
    // For a block: the bytes of its palette file (768 are used; fewer are
    // padded with 0), or null for the default mode 13h colours.
    const std::uint8_t* palette = nullptr;
    std::size_t palettelength = 0;
    int scale = 1;  // each pixel becomes scale x scale pixels; 1 to MAX_SCALE
    std::string_view name;  // the file's or member's: an AdLib song is known by its extension
};

constexpr int MAX_SCALE = 16;
// Pictures with more pixels than this (4096 x 4096) are refused, before and
// after scaling; the largest sprite sheet has about 14 million.
constexpr std::size_t MAX_PICTURE_PIXELS = std::size_t{1} << 24;

// The picture of the file: sprite sheet, font specimen, block, palette
// swatches or CEL picture. False, with error a one-line reason (no file name,
// no full stop), for a library, an unknown kind or a picture that cannot be
// drawn; picture is then empty.
bool renderpicture(const RenderRequest& request, Picture& picture, std::string& error);
// Each pixel as a square of scale x scale pixels; false, with error, when the
// result would pass MAX_PICTURE_PIXELS.
bool scalepicture(Picture& picture, int scale, std::string& error);

// What `qvg info` prints about the bytes: the kind and its facts, one line
// each, damage included. name is the file's name as the user gave it (the
// library listing names it); a protected library's members are listed, as
// HOARD lists them, only with its password.
std::vector<std::string> describefile(const std::uint8_t* bytes, std::size_t length, FileKind kind,
                                      std::string_view name, std::string_view password = "");
