#pragma once
// What the subcommands that bring art in share: reading a PNG and a palette
// file, and writing an indexed PNG with a size record.
#include <string>

#include "qvg/import/colours.h"
#include "qvg/options.h"
#include "toolkit/savefile.h"
#include "qvg/import/pngread.h"

// Each false after the error line has gone to standard error (subcommand and
// the file named).
bool loadpng(const char* subcommand, const std::string& name, PngPicture& png);
// --palette FILE.pal and --dither into options; palette holds the colours.
bool colouroptions(const char* subcommand, const ParsedArgs& args, Palette& palette, ColourOptions& options);
bool indexpng(const char* subcommand, const std::string& name, const PngPicture& png, const ColourOptions& options,
              IndexedPicture& picture);
// The picture as an indexed PNG carrying the text under keyword, written
// whole or not at all; the exit status (as for saveoutputs).
int savepng(const char* subcommand, const std::string& name, const IndexedPicture& picture, const char* keyword,
             const std::string& text);
// Files written as one, whole or not at all; the exit status: 0, 1 failed
// (old files kept), 2 written but not confirmed by the disk.
int saveoutputs(const char* subcommand, const std::vector<SaveItem>& files);
// --cell WxH (1 to limit each) into width and height; 0 and 0 when absent.
bool celloption(const char* subcommand, const ParsedArgs& args, int limit, int& width, int& height);
