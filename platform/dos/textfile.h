#pragma once
// Reading a text file line by line, as DOS programs read their list files.
//
// A line ends at CR, LF or CR LF; a Ctrl-Z byte ends the file; a line longer
// than 255 characters is cut there and the rest of it skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosfile.h"

constexpr std::size_t TEXTLINE_MAX = 255;

struct TextFile {
    FileHandle handle = NOFILE;
    unsigned char buffer[8192];
    std::size_t pos = 0;
    std::size_t len = 0;
    bool ended = false;  // end of file or Ctrl-Z reached
    std::vector<unsigned char> whole;  // the file, once texthold has read it
    bool held = false;
};

int textopen(std::string_view dospath, TextFile& file);
// The same for a file already open; the TextFile closes it.
void textadopt(FileHandle handle, TextFile& file);
// Reads the rest of the file into memory, at most limit bytes and one more:
// whole.size() > limit tells a file too large to take. Lines are then read
// from memory.
int texthold(TextFile& file, std::size_t limit);
// False when no line is left. A final line without a line end still counts.
bool textreadline(TextFile& file, std::string& line);
int textclose(TextFile& file);
