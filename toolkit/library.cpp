#include "toolkit/library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/library.h"
#include "formats/memberlookup.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/heap.h"
#include "toolkit/fatal.h"
#include "toolkit/loadfailure.h"

char* libfilename = nullptr;
char libpassword[PASSWORD_LENGTH + 1] = {};
FileHandle libstream = NOFILE;

std::int32_t libseed = 0;
std::uint8_t libstoredpassword[PASSWORD_LENGTH] = {};
std::uint16_t libmemberstatus = 0;
std::uint64_t libmemberposition = 0;
std::uint32_t libmemberlength = 0;

namespace {

// Bytes of the open member not read yet.
std::uint32_t memberleft = 0;

// The name is released however the program ends, fatal messages included.
[[maybe_unused]] const bool releaseregistered = (std::atexit(releaselibfile), true);

// The member walk over an open library, for the lookup.
auto walkof(FileHandle library, std::int32_t seed) {
    return [library, seed](auto&& visit) { return walkmembers(library, seed, visit); };
}

std::string nameof(const char* name) { return name ? name : ""; }

int libraryreadfails() { return loadfails(LOAD_READ_ERROR, "Cannot read library file: " + nameof(libfilename)); }

// LOAD_CUT_SHORT when the open library ends before the member found last does.
int checkmemberwhole(const char* name) {
    std::uint64_t length = 0;
    if (filelength(libstream, length) != DOS_OK)
        return libraryreadfails();
    MemberInfo member;
    member.entryposition = libmemberposition - MEMBER_ENTRY_BYTES;
    member.entry.size = libmemberlength;
    if (member.nextposition() <= length) return LOAD_OK;
    return loadfails(LOAD_CUT_SHORT, damageline(cutshortmessage(nameof(name), memberpresent(member, length), libmemberlength)));
}

}  // namespace

void setlibfile(const char* name) {
    if (!name) return;
    // Copied before the old name is freed: name may be getlibfile() itself.
    auto length = static_cast<std::uint32_t>(std::strlen(name) + 1);
    auto* copy = static_cast<char*>(heapalloc(length));
    if (!copy) outofmemory("Out of memory while allocating in setlibfile!\n", length);
    std::memcpy(copy, name, length);
    releaselibfile();
    libfilename = copy;
}

const char* getlibfile() { return libfilename; }

void setlibpassword(const char* password) {
    std::size_t length = password ? strnlen(password, PASSWORD_LENGTH) : 0;
    if (length) std::memcpy(libpassword, password, length);
    libpassword[length] = '\0';
}

void releaselibfile() {
    heapfree(libfilename);
    libfilename = nullptr;
}

// A header shorter than 21 bytes reads as zeros where it ends; only a failed
// read is an error.
int readlibheader() {
    LibraryHeader header;
    bool complete = false;
    int code = readlibraryheader(libstream, header, complete);
    libseed = header.seed;
    std::copy(header.password, header.password + PASSWORD_LENGTH, libstoredpassword);
    if (code != DOS_OK) return libraryreadfails();
    return LOAD_OK;
}

bool findlibmember(const char* name) {
    MemberInfo member;
    int code = 0;
    MemberCheck check = findnamedmember(walkof(libstream, libseed), nameof(name), member, code);
    bool found = check == MemberCheck::found;
    if (found) {
        libmemberstatus = member.entry.status;
        libmemberposition = member.dataposition();
        libmemberlength = member.entry.size;
        fileseek(libstream, libmemberposition);
    } else if (check == MemberCheck::readerror) {
        libraryreadfails();
    } else if (std::uint64_t length = 0; filelength(libstream, length) == DOS_OK &&
                                         checkmissingmember(member, length) == MemberCheck::lost) {
        // The member may lie past the cut of a damaged library.
        loadfails(LOAD_CUT_SHORT, damageline(cutshortmessage(member.name, memberpresent(member, length), member.entry.size)));
    } else {
        loadfails(LOAD_NO_MEMBER, "File not found in library: " + nameof(name));
    }
    memberleft = found ? libmemberlength : 0;
    return found;
}

bool checklibpassword() {
    if (passwordopens(libstoredpassword, libseed, libpassword)) return true;
    loadfails(LOAD_BAD_PASSWORD, "Incorrect password");
    return false;
}

// On its own handle, so that a load in progress on libstream and the values
// of the last load stay as they are.
std::int64_t libmembersize(const char* name) {
    FileHandle library = NOFILE;
    if (!libfilename || fileopen(libfilename, OpenMode::read, library) != DOS_OK) return -1;
    LibraryHeader header;
    bool complete = false;
    MemberInfo member;
    std::uint64_t length = 0;
    int code = 0;
    bool usable = readlibraryheader(library, header, complete) == DOS_OK && filelength(library, length) == DOS_OK &&
                  lookupmember(walkof(library, header.seed), header, length, nameof(name), libpassword, member, code) ==
                      MemberCheck::found;
    fileclose(library);
    return usable ? std::int64_t{member.entry.size} : -1;
}

int openlibmember(const char* name) {
    closelibstream();
    loadbegins();
    const char* library = libfilename ? libfilename : "";
    if (fileopen(library, OpenMode::read, libstream) != DOS_OK) {
        libstream = NOFILE;
        return loadfailsfatally(LOAD_NO_LIBRARY, std::string("Cannot find library file: ") + library,
                                std::string("\nCannot find library file: ") + library + "\n", true);
    }
    // A HOARD run that is updating the library holds it until it is whole.
    filelock(libstream, 0, 1);
    // The checks in their one order: member missing, password refused, and,
    // for a load that returns, an unreadable header or the member cut short.
    // A load that ends the program takes an unreadable header as one of no
    // members, and a member cut short for what is there of it.
    bool returns = getloadfailure() == LOAD_RETURNS;
    int code = readlibheader();
    if (code == LOAD_OK || !returns) {
        loadbegins();
        code = LOAD_OK;
        if (!findlibmember(name))
            code = loadfailsfatally(loaderrorcode(), loaderror(),
                                    loaderrorcode() == LOAD_CUT_SHORT ? std::string(loaderror())
                                                                      : "File not found in library: " + nameof(name),
                                    true);
        else if (!checklibpassword())
            code = loadfailsfatally(LOAD_BAD_PASSWORD, loaderror(), "Incorrect password", true);
        else if (returns)
            code = checkmemberwhole(name);
    }
    if (code != LOAD_OK) closelibstream();
    return code;
}

std::uint32_t readlibmember(void* buffer, std::uint32_t count) {
    std::uint32_t got = 0;
    if (libstream == NOFILE) return 0;
    std::uint32_t want = std::min(count, memberleft);
    int code = fileread(libstream, buffer, want, got);
    memberleft -= got;
    if (code != DOS_OK)
        libraryreadfails();
    else if (got < want)
        loadfails(LOAD_CUT_SHORT, "The member is cut short in library file " + nameof(libfilename));
    return got;
}

void closelibstream() {
    if (libstream != NOFILE) fileclose(libstream);
    libstream = NOFILE;
    memberleft = 0;
}

std::uint8_t* lib2buf(const char* name, std::uint32_t* size) {
    if (size) *size = 0;
    loadbegins();
    if (!libfilename) {
        loadfails(LOAD_NO_LIBRARY, "No library file set");
        return nullptr;
    }
    if (openlibmember(name) != LOAD_OK) return nullptr;
    std::uint32_t n = libmemberlength;
    if (size) *size = n;
    const char* nomemory = "Out of memory while allocating in lib2buf!\n";
    std::uint8_t* buffer = nullptr;
    if (heapleft() < n) {
        loadfailsformemory(nomemory, n);
    } else if (n > LIB2BUF_MAX_BYTES) {
        loadfails(LOAD_TOO_LARGE, "Member larger than 65532 bytes: " + nameof(name));
    } else {
        // One byte at least, so that an empty member still gives a buffer.
        buffer = static_cast<std::uint8_t*>(heapalloc(std::max<std::uint32_t>(n, 1)));
        if (!buffer) {
            loadfailsformemory(nomemory, n);
        } else if (readlibmember(buffer, n) != n) {
            loadfailsfatally(loaderrorcode(), loaderror(), "Read Failed (lib2buf).\n", false);
            heapfree(buffer);
            buffer = nullptr;
        }
    }
    closelibstream();
    return buffer;
}
