#pragma once
// The fixed sizes of a library file's parts (the layout is in libraryentries.h).
#include "qvg/platform/capi.h"

QVG_CONSTANT(uint32_t, LIBRARY_HEADER_BYTES, 21);
QVG_CONSTANT(uint32_t, MEMBER_ENTRY_BYTES, 19);
QVG_CONSTANT(int, PASSWORD_LENGTH, 15);
QVG_CONSTANT(int, MEMBER_NAME_MAX, 12);
