/*
 * Puts a library member and a loose file behind one LoadSource, so that a loader reads both alike.
 * A successful openloadsource is followed by reads, which turn a short count into a recorded
 * failure, and then by closeloadsource, because a member keeps the shared libstream open until
 * then.
 */
#include "toolkit/loadsource.h"

#include <algorithm>
#include <limits>
#include <string>

#include "toolkit/library.h"
#include "toolkit/loadfailure.h"

namespace qvg::toolkit {

int openloadsource(const char* name, const char* kind, LoadSource& source) {
    loadbegins();
    source = LoadSource{};
    const std::string given = name ? name : "";
    // A null name passes over the library and fails below with LOAD_NO_FILE.
    if (name && getlibfile()) {
        int code = openlibmember(name);
        if (code != LOAD_OK) return code;
        source.bytes = spritesource(libstream, libmemberlength);
        source.size = source.present = libmemberlength;
        source.member = true;
        // A member of 1000 bytes at position 5000 in a file of 5600 has 600 present. A file that
        // ends before the position gives 0 instead of a wrapped difference; an unknown length
        // leaves present equal to size.
        std::uint64_t length = 0;
        if (filelength(libstream, length) == DOS_OK)
            source.present = std::min(source.size, length > libmemberposition ? length - libmemberposition : 0);
        return LOAD_OK;
    }
    FileHandle handle = NOFILE;
    std::uint64_t length = 0;
    if (!name || fileopen(given, OpenMode::read, handle) != DOS_OK)
        return loadfails(LOAD_NO_FILE, std::string("Cannot open ") + kind + " file: " + given);
    // A file without a length (a pipe) is read to its end.
    if (filelength(handle, length) != DOS_OK) length = std::numeric_limits<std::uint64_t>::max();
    source.bytes = spritesource(handle, length);
    source.size = source.present = length;
    return LOAD_OK;
}

void closeloadsource(LoadSource& source) {
    // closelibstream also resets libstream and the count of member bytes left, which closing the
    // bare handle would not.
    if (source.member) closelibstream();
    else if (source.bytes.handle != NOFILE) fileclose(source.bytes.handle);
    source.bytes.handle = NOFILE;
}

bool readloadsource(LoadSource& source, void* out, std::uint32_t count, const char* kind, const char* name) {
    if (sourceread(source.bytes, out, count) == count) return true;
    const std::string given = name ? name : "";
    if (source.bytes.failed)
        loadfails(LOAD_READ_ERROR, (source.member ? "Cannot read library file: " + std::string(getlibfile())
                                                  : std::string("Cannot read ") + kind + " file: " + given));
    else
        loadfails(LOAD_CUT_SHORT, std::string("The ") + kind + " file is cut short: " + given);
    return false;
}

}  // namespace qvg::toolkit
