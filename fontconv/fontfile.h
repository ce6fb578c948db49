#pragma once
// The font file while it is being written, through the file layer's
// replace-by-rename: a failed run leaves neither a partial font nor a changed
// old one.
#include <cstdint>

// False when the named file could not be created: its directory cannot take a
// new file, or a file of that name exists that may not be written.
bool fontfilecreate(const char* name);

// Each false on a failed or short transfer.
bool fontfilewrite(const void* bytes, std::uint32_t count);
bool fontfileword(std::uint16_t value);  // little-endian
bool fontfileseek(std::uint32_t position);
std::uint32_t fontfileposition();

// Puts the complete file in the place of the name given to fontfilecreate:
// 0, or the DOS code of the failure. placed tells whether the name leads to
// the new file (a flush after the rename failed) or the new file was dropped.
int fontfileplace(bool& placed);
// Drops the new file.
void fontfilediscard();
