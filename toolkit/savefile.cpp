#include "toolkit/savefile.h"

#include "platform/dos/dosfile.h"

bool savebytes(const char* filename, const std::vector<std::uint8_t>& bytes) {
    if (!filename) return false;
    FileReplacement replacement;
    if (filereplacebegin(filename, &replacement) != DOS_OK) return false;
    std::uint32_t put = 0;
    bool written = filewrite(replacement.handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), put) == DOS_OK &&
                   put == bytes.size();
    if (!written || filereplacecommit(&replacement, 0) != DOS_OK) {
        filereplaceabandon(&replacement);
        return false;
    }
    return fileclose(replacement.handle) == DOS_OK;
}
