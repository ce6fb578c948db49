#pragma once
// The text state of text output. graphicsmode resets the first four.
#include "platform/capi.h"

QVG_BEGIN_C

extern int16_t textfore;
extern int16_t textback;
extern int16_t texttrans;
extern int16_t textgrid;
extern int16_t textx;
extern int16_t texty;
extern int16_t cursortop;
extern int16_t cursorbottom;
extern int16_t cursorpolls;

QVG_END_C
