/*
 * Holds the state the whole run shares, which resetrun puts back to its start, and finds damage by
 * comparing where the member index ends with the length of the library.
 */
#include "libmgr/state.h"

#include "formats/memberlookup.h"

std::string libraryname;
FileHandle libraryfile = NOFILE;
bool libraryreadonly = false;
FileId libraryid;
LibraryHeader libraryheader;
std::string currentpassword;
std::uint64_t librarylength = 0;
MemberIndex members;
Outcome runoutcome = Outcome::done;

void resetrun() {
    libraryname.clear();
    // Forgets the handle without closing it; endrun closes it at the end of a run.
    libraryfile = NOFILE;
    libraryreadonly = false;
    libraryid = {};
    libraryheader = {};
    currentpassword.assign(PASSWORD_LENGTH, ' ');
    librarylength = 0;
    indexclear(members);
    runoutcome = Outcome::done;
}

bool librarydamaged() { return indexend(members) != librarylength; }

std::string librarydamage() {
    std::uint64_t end = indexend(members);
    if (end > librarylength) {
        const IndexedMember& last = members.entries.back();
        // The lengths are unsigned, so a file ending before the member's data must give 0: data at
        // 100 leave 30 bytes in a file of 130, none in one of 90.
        std::uint64_t there = librarylength > last.dataposition() ? librarylength - last.dataposition() : 0;
        return cutshortmessage(last.name, there, last.size);
    }
    if (end < librarylength) {
        std::string after = members.entries.empty() ? "the header" : "the last whole member, " + members.entries.back().name;
        return std::to_string(librarylength - end) + " stray bytes after " + after;
    }
    return {};
}
