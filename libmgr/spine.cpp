// The run: banner or usage screen, opening or creating the library, the
// access check, then the listing or the commands.
#include "libmgr/hoard.h"

#include "libmgr/listing.h"
#include "libmgr/messages.h"
#include "libmgr/passwords.h"
#include "libmgr/state.h"

namespace {

constexpr std::string_view BANNER = "HOARD 1.0  Library manager for QVG toolkit data files";

void printbanner() {
    say("");
    say(BANNER);
    say("");
}

void printusage() {
    static constexpr std::string_view lines[] = {
        "",
        BANNER,
        "Syntax: HOARD libname #password commands @listfile",
        "    libname       library file pathname",
        "    password      password to access file if one was previously entered",
        "    commands      sequence of operations to be performed (optional)",
        "    listfile      file containing operations to be performed (optional)",
        "",
        "A command is of the form: <symbol>filename, where <symbol> is:",
        "    +           add file to the library",
        "    -           remove file from library",
        "    *           extract file without removing it",
        "    -* or *-    extract file and remove it",
        "    +$          add password",
        "    -$          remove password",
        "    *$          modify password",
        "",
        "File names may hold the wildcards * and ?: +*.SPR adds every .SPR file.",
        "A listfile contains one command per line. Use in place of separate commands.",
        "",
    };
    for (std::string_view line : lines) say(line);
}

// Reads the header, the password and the index of an existing library.
bool openlibrary() {
    bool complete = false;
    int code = readlibraryheader(libraryfile, libraryheader, complete);
    if (code == DOS_OK && !complete) {
        sayfailure("Library file is damaged: shorter than its 21-byte header.");
        return false;
    }
    if (code == DOS_OK) code = filelength(libraryfile, librarylength);
    if (code == DOS_OK) code = fileid(libraryfile, libraryid);
    if (code == DOS_OK) code = indexlibrary(libraryfile, libraryheader.seed, members);
    if (code != DOS_OK) {
        sayfailure("Library file could not be read: " + errortext(code) + ".");
        return false;
    }
    currentpassword = unscramblepassword(libraryheader.password, libraryheader.seed);
    return true;
}

// A new library: the header alone, seeded with the new file's time stamp. A
// file that is there but did not open (read-only, say) is never replaced.
bool createlibrary(int opencode) {
    FileId existing;
    int code = pathid(libraryname, existing) == DOS_OK ? opencode : filecreate(libraryname, libraryfile);
    if (code != DOS_OK) {
        sayfailure("Library file could not be created: " + errortext(code) + ".");
        return false;
    }
    std::uint32_t stamp = 0;
    if (filestamp(libraryfile, stamp) != DOS_OK) stamp = 0;
    libraryheader.seed = static_cast<std::int32_t>(stamp);
    scramblepassword(libraryheader.password, "", libraryheader.seed);
    bool complete = false;
    code = writelibraryheader(libraryfile, libraryheader, complete);
    if (code == DOS_OK) code = fileid(libraryfile, libraryid);
    if (code != DOS_OK || !complete) {
        fileclose(libraryfile);
        libraryfile = NOFILE;
        fileremove(resolvepath(libraryname));
        sayfailure("Library file could not be created: " + (code != DOS_OK ? errortext(code) : "Disk full") + ".");
        return false;
    }
    librarylength = LIBRARY_HEADER_BYTES;
    return true;
}

int endrun(int status) {
    if (libraryfile != NOFILE) fileclose(libraryfile);
    libraryfile = NOFILE;
    return status != 0 ? status : (runfailed ? 2 : 0);
}

}  // namespace

int runhoard(const std::vector<std::string>& parameters) {
    resetrun();
    if (parameters.empty()) {
        printusage();
        return 0;
    }
    printbanner();
    libraryname = parameters[0];
    int opencode = fileopen(libraryname, OpenMode::readwrite, libraryfile);
    bool existed = opencode == DOS_OK;
    if (existed) {
        if (!openlibrary()) return endrun(0);
        if (passwordexists()) {
            std::string_view entered = parameters.size() > 1 ? std::string_view(parameters[1]) : std::string_view();
            if (!checkaccess(entered.empty() ? entered : entered.substr(1))) return endrun(1);
        }
    } else if (parameters.size() >= 2) {
        say("Creating " + libraryname);
        if (!createlibrary(opencode)) return endrun(0);
    } else {
        say("Library file does not exist.");
        return endrun(0);
    }

    // Decided once: a password added by a command does not move the first command.
    bool protectedatstart = passwordexists();
    if (existed && parameters.size() == 2 && protectedatstart) {
        if (parameters[1].starts_with('#')) listmembers();
    } else if (existed && parameters.size() == 1) {
        listmembers();
    } else {
        if (existed) say("Updating " + libraryname);
        for (std::size_t i = protectedatstart ? 2 : 1; i < parameters.size(); ++i) runcommand(parameters[i], false);
    }
    return endrun(0);
}
