/*
 * Holds the load mode and the record of the last load's outcome. loadbegins clears the record,
 * each failure here passes through loadfails, and the fatal variants then return the code or end
 * the program, as failuremode says.
 */
#include "toolkit/loadfailure.h"

#include "qvg/platform/dos/heap.h"
#include "toolkit/fatal.h"

using namespace qvg::toolkit;

namespace qvg::toolkit {

namespace {

int failuremode = LOAD_EXITS;
int lastcode = LOAD_OK;
std::string lastreason;

}  // namespace

void loadbegins() {
    lastcode = LOAD_OK;
    lastreason.clear();
}

int loadfails(int code, std::string reason) {
    lastcode = code;
    lastreason = std::move(reason);
    return code;
}

// reason is taken by value, so a caller may pass loaderror() for it; message is only a view and
// must not point into lastreason, which loadfails replaces first.
int loadfailsfatally(int code, std::string reason, std::string_view message, bool textmodefirst) {
    loadfails(code, std::move(reason));
    if (failuremode == LOAD_RETURNS) return code;
    if (textmodefirst) fatalintextmode(message);
    fatalexit(message);
}

int loadfailsformemory(std::string_view firstline, std::uint32_t required) {
    // Cuts the line ends off the text: "ab\n" keeps 2 characters. A text of line ends alone gives
    // npos + 1, which is 0, so nothing is kept.
    std::string reason(firstline.substr(0, firstline.find_last_not_of('\n') + 1));
    reason += " Memory required: " + std::to_string(required) + ", memory left: " + std::to_string(heapleft());
    loadfails(LOAD_NO_MEMORY, std::move(reason));
    if (failuremode == LOAD_RETURNS) return LOAD_NO_MEMORY;
    outofmemory(firstline, required);
}

}  // namespace qvg::toolkit

void setloadfailure(int mode) { failuremode = mode == LOAD_RETURNS ? LOAD_RETURNS : LOAD_EXITS; }
int getloadfailure() { return failuremode; }
int loaderrorcode() { return lastcode; }
const char* loaderror() { return lastreason.c_str(); }
