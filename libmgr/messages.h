#pragma once
// HOARD's console lines.
#include <string>
#include <string_view>

#include "formats/listing.h"  // printable

// One line on the console, control bytes shown as '?'. On a terminal it is
// written at once; elsewhere lines are gathered into few writes until
// flushsaid, which the run calls before it waits and at its end.
void say(std::string_view line);
// A line reporting a failed operation: the run goes on and ends with status 2.
void sayfailure(std::string_view line);
// A line reporting a command that did nothing (a name not found, or already
// there): the run goes on and ends with status 3 at least.
void saynothingdone(std::string_view line);

// A line that is printable already, gathered with the others even on a
// terminal (the long listing); flushsaid writes them.
void saygathered(std::string_view line);
void flushsaid();

// The DOS error code in words, for the lines that report failures.
std::string errortext(int code);
