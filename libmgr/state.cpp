#include "libmgr/state.h"

std::string libraryname;
FileHandle libraryfile = NOFILE;
FileId libraryid;
LibraryHeader libraryheader;
std::string currentpassword;
std::uint64_t librarylength = 0;
MemberIndex members;
bool runfailed = false;

void resetrun() {
    libraryname.clear();
    libraryfile = NOFILE;
    libraryid = {};
    libraryheader = {};
    currentpassword.assign(PASSWORD_LENGTH, ' ');
    librarylength = 0;
    indexclear(members);
    runfailed = false;
}

bool librarydamaged() { return indexend(members) != librarylength; }
