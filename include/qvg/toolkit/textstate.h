#pragma once
// The text state of text output. graphicsmode resets the first four.
#include "qvg/platform/capi.h"

QVG_BEGIN_C

QVG_API extern int16_t textfore;
QVG_API extern int16_t textback;
QVG_API extern int16_t texttrans;
QVG_API extern int16_t textgrid;
QVG_API extern int16_t textx;
QVG_API extern int16_t texty;
QVG_API extern int16_t cursortop;
QVG_API extern int16_t cursorbottom;
QVG_API extern int16_t cursorpolls;

QVG_END_C
