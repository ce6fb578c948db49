#pragma once
// The whole toolkit in one include, for C and C++ programs built on it.
#include "qvg/platform/dos/heap.h"
#include "qvg/platform/pc/keyboard.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/gamepad.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/input.h"
#include "qvg/toolkit/library.h"
#include "qvg/toolkit/savestatus.h"
#include "qvg/toolkit/sound.h"
#include "qvg/toolkit/text.h"
