#pragma once
// The text state of text output. graphicsmode resets the first four.
#include <cstdint>

extern std::int16_t textfore;
extern std::int16_t textback;
extern std::int16_t texttrans;
extern std::int16_t textgrid;
extern std::int16_t textx;
extern std::int16_t texty;
extern std::int16_t cursortop;
extern std::int16_t cursorbottom;
extern std::int16_t cursorpolls;
