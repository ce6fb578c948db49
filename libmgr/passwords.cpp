#include "libmgr/passwords.h"

#include <string>

#include "libmgr/messages.h"
#include "libmgr/state.h"

using namespace qvg::formats;
using namespace qvg::platform;

bool passwordexists() { return currentpassword.find_first_not_of(' ') != std::string::npos; }

bool checkaccess(std::string_view entered) {
    if (!passwordexists() || passwordopens(libraryheader.password, libraryheader.seed, entered)) return true;
    say("Incorrect password entered. Access Denied!");
    return false;
}

namespace {

// Writes the header with the new password; memory follows only once the file has it.
bool storepassword(std::string_view password) {
    LibraryHeader updated = libraryheader;
    scramblepassword(updated.password, password, updated.seed);
    bool complete = false;
    int code = writelibraryheader(libraryfile, updated, complete);
    if (code != DOS_OK || !complete) {
        sayfailure("Library header not written: " + (code != DOS_OK ? errortext(code) : "Disk full") + ".");
        return false;
    }
    libraryheader = updated;
    currentpassword = unscramblepassword(updated.password, updated.seed);
    return true;
}

}  // namespace

void addpassword(std::string_view password) {
    if (passwordexists()) {
        saynothingdone("Cannot add password, already exists.");
        return;
    }
    if (storepassword(password)) say("Password added.");
}

void removepassword() {
    if (!passwordexists()) {
        saynothingdone("Cannot delete password, none exists.");
        return;
    }
    if (storepassword("")) say("Password removed.");
}

void modifypassword(std::string_view password) {
    if (!passwordexists()) {
        saynothingdone("Cannot modify password, none exists.");
        return;
    }
    if (storepassword(password)) say("Password modified.");
}
