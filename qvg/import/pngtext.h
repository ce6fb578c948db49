#pragma once
// A text chunk (tEXt) put into an encoded PNG, right after its header chunk.
#include <cstdint>
#include <string>
#include <vector>

// keyword: 1 to 79 printable Latin-1 characters; text: Latin-1 without NUL.
// False when png does not start with a PNG signature and header chunk.
bool addpngtext(std::vector<std::uint8_t>& png, const std::string& keyword, const std::string& text);
