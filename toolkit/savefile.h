#pragma once
// Writing a whole file that appears complete or not at all, through the file
// layer's replace-by-rename.
#include <cstdint>
#include <vector>

bool savebytes(const char* filename, const std::vector<std::uint8_t>& bytes);
