#pragma once
// HOARD's console lines.
#include <string>
#include <string_view>

#include "formats/listing.h"  // printable

// One line on the console, control bytes shown as '?'.
void say(std::string_view line);
// A line reporting a failed operation: the run goes on and ends with status 2.
void sayfailure(std::string_view line);
// A line reporting a command that did nothing (a name not found, or already
// there): the run goes on and ends with status 3 at least.
void saynothingdone(std::string_view line);

// Whole lines gathered into few console writes, for the long listing; each
// line must already be printable.
struct LineBatch {
    std::string text;
};
void batchline(LineBatch& batch, std::string_view line);
void flushlines(LineBatch& batch);

// The DOS error code in words, for the lines that report failures.
std::string errortext(int code);
