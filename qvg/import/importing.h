#pragma once
// What the subcommands that bring art in share: reading a PNG and a palette
// file, turning it into indices, and writing an indexed PNG with a size record.
// Each false comes after the error line has gone to standard error (the
// subcommand and the file named).
#include <string>

#include "qvg/import/colours.h"
#include "qvg/options.h"
#include "toolkit/savefile.h"
#include "qvg/import/pngread.h"
#include "qvg/render/sizetext.h"
#include "toolkit/blocks.h"

// The options of the colour rules, for a subcommand's KnownOptions.
#define COLOUR_VALUED_OPTIONS "--palette", "--key"
#define COLOUR_FLAG_OPTIONS "--dither"
// Their lines in a subcommand's help.
#define COLOUR_OPTIONS_HELP \
  "  --palette FILE.pal   map the colours to this palette (768 bytes, 6-bit)\n" \
  "  --key RRGGBB         pixels of this colour (hexadecimal) are transparent\n" \
  "  --dither             let the quantiser dither (true-colour pictures)\n"

bool loadpng(const char* subcommand, const std::string& name, PngPicture& png);
// --palette FILE.pal, --key RRGGBB and --dither into options; palette holds the colours.
bool colouroptions(const char* subcommand, const ParsedArgs& args, Palette& palette, ColourOptions& options);
// A palette file: exactly 768 bytes.
bool readpalettearg(const char* subcommand, const std::string& name, Palette& palette);

// The PNG named, as indices by the colour options in args: at most maxwidth x
// maxheight pixels when those are not 0. png keeps what was read (its text chunks).
struct PictureLimit {
    int width = 0, height = 0;
    const char* what = nullptr;  // "a block": named in the refusal
};
bool importpicture(const char* subcommand, const std::string& name, const ParsedArgs& args, const PictureLimit& limit,
                   PngPicture& png, IndexedPicture& picture);

// The picture as an indexed PNG carrying the text under keyword, written
// whole or not at all; the exit status (as for saveoutputs).
int savepng(const char* subcommand, const std::string& name, const IndexedPicture& picture, const char* keyword,
             const std::string& text);
// Files written as one, whole or not at all; the exit status: 0, 1 failed
// (old files kept), 2 written but not confirmed by the disk.
int saveoutputs(const char* subcommand, const std::vector<SaveItem>& files);
// --cell WxH (1 to limit each) into width and height; 0 and 0 when absent.
bool celloption(const char* subcommand, const ParsedArgs& args, int limit, int& width, int& height);

// The largest picture qvg block and qvg cel take: a block made on screen.
inline constexpr PictureLimit BLOCK_LIMIT = {BLOCK_MAX_WIDTH, BLOCK_MAX_HEIGHT, "a block"};
