/*
 * Keeps one font file open at a time in file-wide state: fontfilecreate starts it, the writes and
 * seeks act on it, and fontfileplace or fontfilediscard ends it. position is counted here and
 * moves only after a full write or a successful seek.
 */
#include "fontconv/fontfile.h"

#include "formats/bytes.h"
#include "platform/dos/dosfile.h"

namespace {

FileReplacement replacement{NOFILE, 0, 0, 0, -1, {}, {}, 0, -1};  // its handle is the font file while open
std::uint32_t position = 0;

}  // namespace

bool fontfilecreate(const char* name) {
    position = 0;
    return filereplacebegin(name, &replacement) == DOS_OK;
}

bool fontfilewrite(const void* bytes, std::uint32_t count) {
    std::uint32_t put = 0;
    if (filewrite(replacement.handle, bytes, count, put) != DOS_OK || put != count) return false;
    position += count;
    return true;
}

bool fontfileword(std::uint16_t value) {
    std::uint8_t bytes[2];
    putle16(bytes, value);
    return fontfilewrite(bytes, sizeof bytes);
}

bool fontfileseek(std::uint32_t to) {
    if (fileseek(replacement.handle, to) != DOS_OK) return false;
    position = to;
    return true;
}

std::uint32_t fontfileposition() { return position; }

int fontfileplace(bool& placed) {
    int code = filereplacecommit(&replacement, 0);
    placed = replacement.placed != 0;
    if (!placed) {
        // The name does not lead to the new file, so it is dropped here and the caller need not
        // discard it.
        fontfilediscard();
        return code;
    }
    int closed = fileclose(replacement.handle);
    replacement.handle = NOFILE;
    // A commit failure takes precedence over the result of closing.
    return code != DOS_OK ? code : closed;
}

void fontfilediscard() {
    filereplaceabandon(&replacement);
}
