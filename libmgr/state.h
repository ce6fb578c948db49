#pragma once
// What HOARD holds for the whole run.
#include <cstdint>
#include <string>

#include "formats/library.h"
#include "libmgr/memberindex.h"
#include "libmgr/outcome.h"
#include "platform/dos/dosfile.h"

extern std::string libraryname;  // parameter 1, as typed
extern FileHandle libraryfile;   // open for reading and writing, or reading alone:
extern bool libraryreadonly;     // this user may read the library but not change it
extern FileId libraryid;         // to refuse the library as a member's source or target
extern LibraryHeader libraryheader;
extern std::string currentpassword;  // 15 characters in clear, blanks when there is none
extern std::uint64_t librarylength;
extern MemberIndex members;
extern Outcome runoutcome;  // the most serious outcome so far: the exit status

// Everything back to the state before a run.
void resetrun();

// The walk of the library ends before its end: a last member cut short, or
// bytes after the last whole member.
bool librarydamaged();
// What is wrong with a damaged library, in words; empty for a whole one.
std::string librarydamage();
