#include "libmgr/passwords.h"

#include <string>

#include "libmgr/messages.h"
#include "libmgr/state.h"

// A password that is empty or all spaces counts as none.
bool passwordexists() { return currentpassword.find_first_not_of(' ') != std::string::npos; }

bool checkaccess(std::string_view entered) {
    // Without a password any entry opens the library. A refusal is only printed here; no outcome
    // is noted.
    if (!passwordexists() || passwordopens(libraryheader.password, libraryheader.seed, entered)) return true;
    say("Incorrect password entered. Access Denied!");
    return false;
}

namespace {

// Writes the header with the new password; memory follows only once the file has it.
bool storepassword(std::string_view password) {
    if (libraryreadonly) {
        sayfailure("Library header not written: " + errortext(DOS_ACCESS_DENIED) + ".");
        return false;
    }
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

// Drops the first character whatever it is; the empty case is kept apart because substr(1) would
// throw on it.
std::string_view withoutdollar(std::string_view argument) { return argument.empty() ? argument : argument.substr(1); }

// Blanks are the header's filler: a password of blanks alone would be stored
// as none, so the command that sets it does nothing and says so.
bool blank(std::string_view password) { return password.find_first_not_of(' ') == std::string_view::npos; }

// The password of a +$ or *$ command; a blank one is refused. A longer one is
// kept as its first 15 characters, which are all an entered password is
// compared on: it still opens the library, and the run says so.
void setpassword(std::string_view argument, std::string_view refusal, std::string_view done) {
    std::string_view password = withoutdollar(argument);
    if (blank(password)) {
        saynothingdone(refusal);
        return;
    }
    if (!storepassword(password)) return;
    if (password.size() > PASSWORD_LENGTH)
        say("Only the first " + std::to_string(PASSWORD_LENGTH) + " characters of the password count.");
    say(done);
}

}  // namespace

void addpassword(std::string_view argument) {
    if (passwordexists()) {
        saynothingdone("Cannot add password, already exists.");
        return;
    }
    setpassword(argument, "Cannot add password, it is blank.", "Password added.");
}

void removepassword() {
    if (!passwordexists()) {
        saynothingdone("Cannot delete password, none exists.");
        return;
    }
    if (storepassword("")) say("Password removed.");
}

void modifypassword(std::string_view argument) {
    if (!passwordexists()) {
        saynothingdone("Cannot modify password, none exists.");
        return;
    }
    setpassword(argument, "Cannot modify password, the new one is blank (-$ removes it).", "Password modified.");
}
