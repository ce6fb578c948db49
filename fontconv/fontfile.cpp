#include "fontconv/fontfile.h"

#include "formats/bytes.h"
#include "platform/dos/dosfile.h"

namespace {

FileReplacement replacement{NOFILE, 0, 0, 0, -1, {}, {}};
FileHandle fontfile = NOFILE;
std::uint32_t position = 0;

}  // namespace

bool fontfilecreate(const char* name) {
    position = 0;
    if (filereplacebegin(name, &replacement) != DOS_OK) return false;
    fontfile = replacement.handle;
    return true;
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

bool fontfileplace() {
    if (filereplacecommit(&replacement, 0) != DOS_OK) {
        fontfilediscard();
        return false;
    }
    fontfile = NOFILE;
    return fileclose(replacement.handle) == DOS_OK;
}

void fontfilediscard() {
    filereplaceabandon(&replacement);
    fontfile = NOFILE;
}
