#pragma once
// Writing a whole file that appears complete or not at all: the bytes go to a
// temporary file beside it, which then replaces the named file in one step.
#include <cstdint>
#include <vector>

bool savebytes(const char* filename, const std::vector<std::uint8_t>& bytes);
