#include "libmgr/members.h"

#include <cstdint>

#include "formats/library.h"
#include "libmgr/messages.h"
#include "libmgr/state.h"

std::string membername(std::string_view pathname) {
    std::size_t cut = pathname.find_last_of("\\:/");
    std::string_view base = cut == std::string_view::npos ? pathname : pathname.substr(cut + 1);
    std::size_t dot = base.find('.');
    std::string_view stem = base.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    return std::string(stem.substr(0, 8)) + std::string(extension.substr(0, 4));
}

std::size_t findmember(const std::string& name) { return indexfind(members, name); }

namespace {

constexpr std::uint64_t MEMBER_SIZE_LIMIT = 0xFFFFFFFFu;

// Why a copy stopped short, in words.
std::string copyfailure(int code, FileCopyEnd end) {
    if (code != DOS_OK) return errortext(code);
    return end == FileCopyEnd::targetfull ? "Disk full" : "it ended early";
}

// Takes the library back to its length before a failed add.
void cutback(std::uint64_t length) {
    int code = fileseek(libraryfile, length);
    if (code == DOS_OK) code = filetruncate(libraryfile);
    if (code != DOS_OK) {
        sayfailure("Library file could not be cut back: " + errortext(code) + ".");
        filelength(libraryfile, librarylength);
    }
}

// Appends the entry and the data of the open source file; false after a
// failure, with the library cut back to where it was.
bool appendmember(const std::string& argument, const std::string& name, FileHandle source, std::uint32_t size) {
    std::uint64_t at = librarylength;
    MemberEntry entry;
    scramblename(entry, name, libraryheader.seed);
    entry.size = size;
    std::uint8_t raw[MEMBER_ENTRY_BYTES];
    encodeentry(entry, raw);

    std::uint32_t put = 0;
    int code = fileseek(libraryfile, at);
    if (code == DOS_OK) code = filewrite(libraryfile, raw, sizeof raw, put);
    FileCopyEnd end = put == sizeof raw ? FileCopyEnd::complete : FileCopyEnd::targetfull;
    std::uint64_t copied = 0;
    if (code == DOS_OK && end == FileCopyEnd::complete)
        code = filecopy(source, 0, libraryfile, at + MEMBER_ENTRY_BYTES, size, copied, end);
    if (code == DOS_OK && end == FileCopyEnd::complete) {
        indexappend(members, name, entry.status, size, at);
        librarylength = at + MEMBER_ENTRY_BYTES + size;
        return true;
    }
    cutback(at);
    sayfailure("File " + argument + " not added: " + copyfailure(code, end) + ".");
    return false;
}

}  // namespace

void addmember(const std::string& argument) {
    std::string name = membername(argument);
    if (findmember(name) != NOT_FOUND) {
        say("File " + argument + " exists in library.");
        return;
    }
    FileHandle source = NOFILE;
    int code = fileopen(argument, OpenMode::readwrite, source);  // as the test open: a FIFO does not block
    std::uint64_t length = 0;
    FileId id;
    if (code == DOS_OK) code = filelength(source, length);
    if (code == DOS_OK) code = fileid(source, id);
    if (code != DOS_OK) {
        sayfailure("File " + argument + " not added: " + errortext(code) + ".");
    } else if (id == libraryid) {
        say("Cannot add file " + argument + ", it is the library file itself.");
    } else if (length > MEMBER_SIZE_LIMIT) {
        say("Cannot add file " + argument + ", a member must be smaller than 4 GB.");
    } else if (librarydamaged()) {
        sayfailure("Cannot add file " + argument + ", library file is damaged.");
    } else {
        say("Adding file  " + argument);
        appendmember(argument, name, source, static_cast<std::uint32_t>(length));
    }
    if (source != NOFILE) fileclose(source);
}

namespace {

void removenamed(const std::string& name) {
    say("Removing file  " + name);
    std::size_t at = findmember(name);
    if (at == NOT_FOUND) {
        say(name + " does not exist in this library.");
        return;
    }
    // Close the gap: everything after the member moves down over it, in place.
    const IndexedMember& member = members.entries[at];
    std::uint64_t target = member.entryposition;
    std::uint64_t source = member.nextposition();
    std::uint64_t count = librarylength > source ? librarylength - source : 0;
    std::uint64_t moved = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    int code = filecopy(libraryfile, source, libraryfile, target, count, moved, end);
    if (code == DOS_OK && moved == count) {
        code = fileseek(libraryfile, target + count);
        if (code == DOS_OK) code = filetruncate(libraryfile);
    }
    if (code != DOS_OK || moved != count) {
        sayfailure("File " + name + " not removed: " + copyfailure(code, end) + ". Library file may be damaged.");
        filelength(libraryfile, librarylength);
        indexlibrary(libraryfile, libraryheader.seed, members);
        return;
    }
    indexremove(members, at);
    librarylength = target + count;
}

// A name that extraction may write: a plain file name in the current directory.
bool plainfilename(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 32) return false;
    }
    return true;
}

// Copies the member into a new file beside the target and moves it onto the
// target only when complete, so a failure leaves any file of that name as it was.
Extraction writemember(const IndexedMember& member, const std::string& name) {
    FileHandle out = NOFILE;
    std::string temp;
    int code = filecreatetemp(name, out, temp);
    if (code != DOS_OK) {
        sayfailure("File " + name + " not extracted: " + errortext(code) + ".");
        return Extraction::failed;
    }
    std::uint64_t copied = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    code = filecopy(libraryfile, member.dataposition(), out, 0, member.size, copied, end);
    int closed = fileclose(out);
    if (code == DOS_OK) code = closed;
    if (code == DOS_OK && end != FileCopyEnd::targetfull) code = filereplace(temp, name);
    if (code != DOS_OK || end == FileCopyEnd::targetfull) {
        fileremove(temp);
        sayfailure("File " + name + " not extracted: " + copyfailure(code, end) + ".");
        return Extraction::failed;
    }
    if (end == FileCopyEnd::sourceended) {
        // What there is of a damaged member is still worth having, but it is no whole member.
        sayfailure("File " + name + " is cut short in the library: " + std::to_string(copied) + " of " +
                   std::to_string(member.size) + " bytes extracted.");
        return Extraction::failed;
    }
    return Extraction::extracted;
}

}  // namespace

void removemember(const std::string& argument) {
    if (!argument.starts_with('*')) {
        removenamed(argument);
        return;
    }
    std::string name = argument.substr(1);
    if (extractmember(name) == Extraction::failed) say("File " + name + " kept in library.");
    else removenamed(name);
}

Extraction extractmember(const std::string& argument) {
    bool thenremove = argument.starts_with('-');
    return extractnamedmember(thenremove ? argument.substr(1) : argument, thenremove);
}

void removenamedmember(const std::string& name) { removenamed(name); }

Extraction extractnamedmember(const std::string& name, bool thenremove) {
    say("Extracting file  " + name);
    std::size_t at = findmember(name);
    if (at == NOT_FOUND) {
        say(name + " does not exist in this library.");
        return Extraction::notfound;
    }
    Extraction result = Extraction::failed;
    FileId target;
    if (!plainfilename(name)) {
        say("Cannot extract file " + name + ", its name holds a path.");
    } else if (pathid(name, target) == DOS_OK && target == libraryid) {
        say("Cannot extract file " + name + " onto the library file itself.");
    } else {
        result = writemember(members.entries[at], name);
    }
    if (result == Extraction::failed && thenremove) say("File " + name + " kept in library.");
    if (result == Extraction::extracted && thenremove) removenamed(name);
    return result;
}
