#pragma once
// glyphmill: turns the sprites of slots 1 to 128 of a sprite file into the
// glyphs of character codes 0 to 127 of a font file. Each sprite is drawn on
// the screen and its pixels are read back, one bit per pixel.

// One run from the command line to the exit status: 0 when the font file is
// written; 1 for a wrong argument count, a font file that cannot be created or
// written, or a font too large for the format. A failed font file leaves no
// file behind, and an existing file of that name stays as it was.
int glyphmill(int argc, const char* const* argv);
