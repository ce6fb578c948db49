#include "platform/dos/textfile.h"

namespace qvg::platform {

namespace {

constexpr unsigned char CTRL_Z = 0x1A;

// Next byte of the file, or -1 at its end (a Ctrl-Z ends it for good).
int nextbyte(TextFile& file) {
    if (file.ended) return -1;
    if (file.pos == file.len) {
        std::uint32_t got = 0;
        if (fileread(file.handle, file.buffer, sizeof file.buffer, got) != DOS_OK || got == 0) {
            file.ended = true;
            return -1;
        }
        file.pos = 0;
        file.len = got;
    }
    unsigned char c = file.buffer[file.pos];
    if (c == CTRL_Z) {
        file.ended = true;
        return -1;
    }
    ++file.pos;
    return c;
}

int peekbyte(TextFile& file) {
    int c = nextbyte(file);
    if (c >= 0) --file.pos;
    return c;
}

}  // namespace

int textopen(std::string_view dospath, TextFile& file) {
    file.pos = file.len = 0;
    file.ended = false;
    return fileopen(dospath, OpenMode::read, file.handle);
}

bool textreadline(TextFile& file, std::string& line) {
    line.clear();
    int c = nextbyte(file);
    if (c < 0) return false;
    while (c >= 0 && c != '\r' && c != '\n') {
        if (line.size() < TEXTLINE_MAX) line += static_cast<char>(c);
        c = nextbyte(file);
    }
    if (c == '\r' && peekbyte(file) == '\n') nextbyte(file);
    return true;
}

int textclose(TextFile& file) {
    int code = fileclose(file.handle);
    file.handle = NOFILE;
    return code;
}

}  // namespace qvg::platform
