#pragma once
// The whole toolkit in one include, for C and C++ programs built on it.
#include "platform/dos/heap.h"
#include "platform/pc/keyboard.h"
#include "toolkit/blocks.h"
#include "toolkit/gamepad.h"
#include "toolkit/graphics.h"
#include "toolkit/input.h"
#include "toolkit/library.h"
#include "toolkit/savestatus.h"
#include "toolkit/sound.h"
#include "toolkit/text.h"
