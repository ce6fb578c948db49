/*
 * Splits a byte stream into lines over one cursor, pos and len, which runs through the 8192-byte
 * buffer or, after texthold, through whole. textopen or textadopt must set that state first.
 * textreadline then pulls bytes through nextbyte, which refills the buffer when it is spent; once
 * ended is set, no further byte comes.
 */
#include "platform/dos/textfile.h"

#include <algorithm>

namespace {

constexpr unsigned char CTRL_Z = 0x1A;

// Next byte of the file, or -1 at its end (a Ctrl-Z ends it for good).
int nextbyte(TextFile& file) {
    if (file.ended) return -1;
    if (file.pos == file.len) {
        if (file.held) {
            file.ended = true;
            return -1;
        }
        std::uint32_t got = 0;
        if (fileread(file.handle, file.buffer, sizeof file.buffer, got) != DOS_OK || got == 0) {
            file.ended = true;
            return -1;
        }
        file.pos = 0;
        file.len = got;
    }
    unsigned char c = file.held ? file.whole[file.pos] : file.buffer[file.pos];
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
    textadopt(NOFILE, file);
    return fileopen(dospath, OpenMode::read, file.handle);
}

void textadopt(FileHandle handle, TextFile& file) {
    file.handle = handle;
    file.pos = file.len = 0;
    file.ended = file.held = false;
    file.whole.clear();
}

int texthold(TextFile& file, std::size_t limit) {
    // Bytes buffered but not yet read go first, so lines already taken do not come again.
    file.whole.assign(file.buffer + file.pos, file.buffer + file.len);
    while (file.whole.size() <= limit) {
        std::size_t have = file.whole.size();
        // The extra byte tells too large from exactly full: with limit 10000 and have 8192, want
        // is 1809.
        std::size_t want = std::min<std::size_t>(sizeof file.buffer, limit + 1 - have);
        file.whole.resize(have + want);
        std::uint32_t got = 0;
        int code = fileread(file.handle, file.whole.data() + have, static_cast<std::uint32_t>(want), got);
        file.whole.resize(have + got);
        if (code != DOS_OK) return code;
        if (got == 0) break;
    }
    file.held = true;
    file.pos = 0;
    file.len = file.whole.size();
    return DOS_OK;
}

bool textreadline(TextFile& file, std::string& line) {
    line.clear();
    int c = nextbyte(file);
    if (c < 0) return false;
    while (c >= 0 && c != '\r' && c != '\n') {
        if (line.size() < TEXTLINE_MAX) line += static_cast<char>(c);
        c = nextbyte(file);
    }
    // The peek may refill the buffer, so a CR LF split across two reads is still one line end.
    if (c == '\r' && peekbyte(file) == '\n') nextbyte(file);
    return true;
}

int textclose(TextFile& file) {
    int code = fileclose(file.handle);
    file.handle = NOFILE;
    return code;
}
