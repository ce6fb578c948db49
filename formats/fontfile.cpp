/*
 * Reads a font file into memory, at most its first FONT_READ_LIMIT bytes, and gives an empty
 * vector with false on any failure.
 */
#include "formats/font.h"
#include "platform/dos/dosfile.h"

using namespace qvg::platform;

namespace qvg::formats {

bool readfontfile(std::string_view filename, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    FileHandle file = NOFILE;
    if (fileopen(filename, OpenMode::read, file) != DOS_OK) return false;
    std::uint64_t length = 0;
    bool ok = filelength(file, length) == DOS_OK;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(length < FONT_READ_LIMIT ? length : FONT_READ_LIMIT));
        std::uint32_t got = 0;
        ok = fileread(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), got) == DOS_OK;
        // A short read without an error still succeeds: bytes shrinks to what arrived.
        bytes.resize(ok ? got : 0);
    }
    fileclose(file);
    return ok;
}

}  // namespace qvg::formats
