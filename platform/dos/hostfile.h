#pragma once
// Host-side helpers shared by the file layer's sources (not for callers).
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/dos/doscase.h"

namespace qvg::platform {

std::string parentof(const std::string& path);
// DOS code for a failed open or create of hostpath.
int openerror(int err, const std::string& hostpath);
// DOS code for a failed transfer or handle call.
int ioerror(int err);
// Past the file-size limit a write must come back short, not kill the program.
void ignorefilesizesignal();
// The read-only attribute: a file nobody may write.
bool writeprotected(const struct stat& st);
// One write, truncation, flush or rename done: counts down filestopafter.
void filestep();

}  // namespace qvg::platform
