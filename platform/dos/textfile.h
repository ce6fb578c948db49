#pragma once
// Reading a text file line by line, as DOS programs read their list files.
//
// A line ends at CR, LF or CR LF; a Ctrl-Z byte ends the file; a line longer
// than 255 characters is cut there and the rest of it skipped.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/dosfile.h"

namespace qvg::platform {

constexpr std::size_t TEXTLINE_MAX = 255;

struct TextFile {
    FileHandle handle = NOFILE;
    unsigned char buffer[8192];
    std::size_t pos = 0;
    std::size_t len = 0;
    bool ended = false;  // end of file or Ctrl-Z reached
};

int textopen(std::string_view dospath, TextFile& file);
// False when no line is left. A final line without a line end still counts.
bool textreadline(TextFile& file, std::string& line);
int textclose(TextFile& file);

}  // namespace qvg::platform
