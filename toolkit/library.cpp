#include "toolkit/library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/library.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/heap.h"
#include "toolkit/fatal.h"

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

// The named member of an open library, walked from its header's seed.
bool findmember(FileHandle library, std::int32_t seed, const char* name, MemberInfo& found) {
    if (!name || std::strpbrk(name, "/\\:")) return false;
    std::string wanted = uppercase(name);
    bool match = false;
    walkmembers(library, seed, [&](const MemberInfo& member) {
        if (member.name != wanted) return true;
        match = true;
        found = member;
        return false;
    });
    return match;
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

void readlibheader() {
    LibraryHeader header;
    bool complete = false;
    readlibraryheader(libstream, header, complete);
    libseed = header.seed;
    std::copy(header.password, header.password + PASSWORD_LENGTH, libstoredpassword);
}

bool findlibmember(const char* name) {
    MemberInfo member;
    bool found = findmember(libstream, libseed, name, member);
    if (found) {
        libmemberstatus = member.entry.status;
        libmemberposition = member.dataposition();
        libmemberlength = member.entry.size;
        fileseek(libstream, libmemberposition);
    }
    memberleft = found ? libmemberlength : 0;
    return found;
}

bool checklibpassword() { return passwordopens(libstoredpassword, libseed, libpassword); }

// On its own handle, so that a load in progress on libstream and the values
// of the last load stay as they are.
std::int64_t libmembersize(const char* name) {
    FileHandle library = NOFILE;
    if (!libfilename || fileopen(libfilename, OpenMode::read, library) != DOS_OK) return -1;
    LibraryHeader header;
    bool complete = false;
    MemberInfo member;
    std::uint64_t length = 0;
    bool usable = readlibraryheader(library, header, complete) == DOS_OK &&
                  findmember(library, header.seed, name, member) && passwordopens(header.password, header.seed, libpassword) &&
                  filelength(library, length) == DOS_OK && member.nextposition() <= length;
    fileclose(library);
    return usable ? std::int64_t{member.entry.size} : -1;
}

void openlibmember(const char* name) {
    closelibstream();
    const char* library = libfilename ? libfilename : "";
    if (fileopen(library, OpenMode::read, libstream) != DOS_OK)
        fatalintextmode(std::string("\nCannot find library file: ") + library + "\n");
    // A HOARD run that is updating the library holds it until it is whole.
    filelock(libstream, 0, 1);
    readlibheader();
    if (!findlibmember(name)) fatalintextmode(std::string("File not found in library: ") + (name ? name : ""));
    if (!checklibpassword()) fatalintextmode("Incorrect password");
}

std::uint32_t readlibmember(void* buffer, std::uint32_t count) {
    std::uint32_t got = 0;
    if (libstream == NOFILE) return 0;
    fileread(libstream, buffer, std::min(count, memberleft), got);
    memberleft -= got;
    return got;
}

void closelibstream() {
    if (libstream != NOFILE) fileclose(libstream);
    libstream = NOFILE;
    memberleft = 0;
}

std::uint8_t* lib2buf(const char* name, std::uint32_t* size) {
    if (size) *size = 0;
    if (!libfilename) return nullptr;
    openlibmember(name);
    std::uint32_t n = libmemberlength;
    if (size) *size = n;
    const char* nomemory = "Out of memory while allocating in lib2buf!\n";
    if (heapleft() < n) outofmemory(nomemory, n);
    std::uint8_t* buffer = nullptr;
    if (n <= LIB2BUF_MAX_BYTES) {
        // One byte at least, so that an empty member still gives a buffer.
        buffer = static_cast<std::uint8_t*>(heapalloc(std::max<std::uint32_t>(n, 1)));
        if (!buffer) outofmemory(nomemory, n);
        if (readlibmember(buffer, n) != n) fatalexit("Read Failed (lib2buf).\n");
    }
    closelibstream();
    return buffer;
}
