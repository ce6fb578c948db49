/*
 * Defines the text state that drawtext, drawchar and blinkcursor share, zero at start.
 */
#include "qvg/toolkit/textstate.h"

std::int16_t textfore = 0;
std::int16_t textback = 0;
std::int16_t texttrans = 0;
std::int16_t textgrid = 0;
std::int16_t textx = 0;
std::int16_t texty = 0;
std::int16_t cursortop = 0;
std::int16_t cursorbottom = 0;
std::int16_t cursorpolls = 0;
