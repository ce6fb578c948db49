#pragma once
// How a failed load ends, in one place for the library reader and the sprite
// loader: every failure records its code and reason (loaderrorcode,
// loaderror); in LOAD_EXITS mode a fatal one then ends the program with its
// message, in LOAD_RETURNS mode the load returns its failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "qvg/toolkit/library.h"

namespace qvg::toolkit {

// A new load begins: no failure recorded.
void loadbegins();
// Records the failure and returns its code; nothing is printed.
int loadfails(int code, std::string reason);
// Records the failure; in LOAD_EXITS mode prints message (after switching to
// text mode 3 when textmodefirst) and ends the program with status 1.
int loadfailsfatally(int code, std::string reason, std::string_view message, bool textmodefirst);
// Out of memory for required bytes: in LOAD_EXITS mode firstline and the
// memory figures, in text mode 3, then status 1.
int loadfailsformemory(std::string_view firstline, std::uint32_t required);

}  // namespace qvg::toolkit
