#pragma once
// "W x H", as every message of qvg gives a size.
#include <string>

inline std::string sizetext(long long width, long long height) { return std::to_string(width) + " x " + std::to_string(height); }
