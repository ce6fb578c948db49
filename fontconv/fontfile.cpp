#include "fontconv/fontfile.h"

#include <string>

#include "formats/bytes.h"
#include "platform/dosfile.h"

namespace {

FileHandle fontfile = NOFILE;
std::string temppath;
std::uint32_t position = 0;

// A name that exists must be a file this program may write: filereplace would
// refuse it only after the whole conversion.
bool replaceable(const char* name) {
    FileId id;
    if (pathid(name, id) != DOS_OK) return true;
    FileHandle probe = NOFILE;
    if (fileopen(name, OpenMode::readwrite, probe) != DOS_OK) return false;
    fileclose(probe);
    return true;
}

}  // namespace

bool fontfilecreate(const char* name) {
    position = 0;
    if (!replaceable(name)) return false;
    return filecreatetemp(name, fontfile, temppath) == DOS_OK;
}

bool fontfilewrite(const void* bytes, std::uint32_t count) {
    std::uint32_t put = 0;
    if (filewrite(fontfile, bytes, count, put) != DOS_OK || put != count) return false;
    position += count;
    return true;
}

bool fontfileword(std::uint16_t value) {
    std::uint8_t bytes[2];
    putle16(bytes, value);
    return fontfilewrite(bytes, sizeof bytes);
}

bool fontfileseek(std::uint32_t to) {
    if (fileseek(fontfile, to) != DOS_OK) return false;
    position = to;
    return true;
}

std::uint32_t fontfileposition() { return position; }

bool fontfileclose() {
    FileHandle handle = fontfile;
    fontfile = NOFILE;
    return fileclose(handle) == DOS_OK;
}

bool fontfileplace(const char* name) {
    if (filereplace(temppath, name) == DOS_OK) return true;
    fontfilediscard();
    return false;
}

void fontfilediscard() {
    if (fontfile != NOFILE) fontfileclose();
    fileremove(temppath);
}
