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
    FileInfo info;
    int code = fileinfo(libraryfile, info);
    if (code == DOS_OK && info.nature != FileNature::regular) {
        // A device has no end and a FIFO no second reading: neither is a library.
        sayfailure("Library file could not be read: it is a device, not a file.");
        return false;
    }
    librarylength = info.length;
    libraryid = info.id;
    bool complete = false;
    if (code == DOS_OK) code = readlibraryheader(libraryfile, libraryheader, complete);
    if (code == DOS_OK && !complete) {
        sayfailure("Library file is damaged: shorter than its 21-byte header.");
        return false;
    }
    if (code == DOS_OK) code = indexlibrary(libraryfile, libraryheader.seed, members);
    if (code != DOS_OK) {
        sayfailure("Library file could not be read: " + errortext(code) + ".");
        return false;
    }
    currentpassword = unscramblepassword(libraryheader.password, libraryheader.seed);
    return true;
}

// A new library: the header alone, seeded with the new file's time stamp. A
// file that is there but did not open (read-only, say) is never replaced, nor
// one that another run created meanwhile: that gives DOS_FILE_EXISTS, to open it.
int createlibrary(int opencode) {
    FileId existing;
    // Missing at the open but there now: another run created it in between.
    if (pathid(libraryname, existing) == DOS_OK) return opencode == DOS_FILE_NOT_FOUND ? DOS_FILE_EXISTS : opencode;
    FileReplacement created;
    int code = filereplacebegin(libraryname.c_str(), &created);
    if (code != DOS_OK) return code;
    std::uint32_t stamp = 0;
    if (filestamp(created.handle, stamp) != DOS_OK) stamp = 0;
    libraryheader.seed = static_cast<std::int32_t>(stamp);
    scramblepassword(libraryheader.password, "", libraryheader.seed);
    bool complete = false;
    code = writelibraryheader(created.handle, libraryheader, complete);
    if (code == DOS_OK && !complete) code = DOS_WRITE_FAULT;
    if (code == DOS_OK) code = filelock(created.handle, 1, 1);
    if (code == DOS_OK) code = filereplacecommit(&created, 1);
    if (code == DOS_OK) code = fileid(created.handle, libraryid);
    if (code != DOS_OK) {
        filereplaceabandon(&created);
        return code;
    }
    libraryfile = created.handle;
    librarylength = LIBRARY_HEADER_BYTES;
    return DOS_OK;
}

// Opens the library and holds it for the run: a second HOARD on the same
// library waits here until the first is done. A removal by that run puts a
// new file in the old one's place, so the lock counts only on the file the
// name still leads to. A library this user may read but not write opens for
// reading, to be listed and extracted from (a shared lock is enough for that);
// one that cannot even be read counts as missing.
int openlibraryfile() {
    bool waited = false;
    for (;;) {
        libraryreadonly = false;
        int code = fileopen(libraryname, OpenMode::readwrite, libraryfile);
        if (code == DOS_ACCESS_DENIED || code == DOS_WRITE_PROTECTED) {
            libraryreadonly = fileopen(libraryname, OpenMode::read, libraryfile) == DOS_OK;
            if (libraryreadonly) code = DOS_OK;
        }
        if (code != DOS_OK) return code;
        int exclusive = libraryreadonly ? 0 : 1;
        code = filelock(libraryfile, exclusive, 0);
        if (code == DOS_LOCK_VIOLATION) {
            if (!waited) say("Waiting for another run to finish with " + libraryname + ".");
            flushsaid();
            waited = true;
            code = filelock(libraryfile, exclusive, 1);
        }
        FileId held, named;
        if (code == DOS_OK) code = fileid(libraryfile, held);
        if (code == DOS_OK && pathid(libraryname, named) == DOS_OK && named == held) {
            // Under the lock: what a killed removal left beside the library goes.
            if (!libraryreadonly) filereplacetidy(libraryname.c_str());
            return DOS_OK;
        }
        fileclose(libraryfile);  // failed, or the name now leads to another file
        libraryfile = NOFILE;
        if (code != DOS_OK) return code;
    }
}

int endrun() {
    flushsaid();  // before the status: a line standard output did not take counts
    if (libraryfile != NOFILE) fileclose(libraryfile);
    libraryfile = NOFILE;
    return runexitstatus();
}

}  // namespace

void printhelp() {
    printusage();
    for (int i = 0; i < EXIT_STATUS_LINE_COUNT; ++i) say(EXIT_STATUS_LINES[i]);
    flushsaid();
}

int runhoard(const std::vector<std::string>& parameters) {
    resetrun();
    if (parameters.empty()) {
        printusage();
        flushsaid();
        return 0;
    }
    printbanner();
    libraryname = parameters[0];
    int opencode = openlibraryfile();
    if (opencode == DOS_ACCESS_DENIED && isfolder(libraryname)) {
        sayfailure("Library file could not be opened: it is a folder.");
        return endrun();
    }
    bool existed = opencode == DOS_OK;
    if (!existed && parameters.size() >= 2) {
        say("Creating " + libraryname);
        int code = createlibrary(opencode);
        if (code == DOS_FILE_EXISTS) {
            // Another run created it first: this one works on that library.
            existed = (opencode = openlibraryfile()) == DOS_OK;
            if (!existed) code = opencode;
        }
        if (!existed && code != DOS_OK) {
            sayfailure("Library file could not be created: " +
                       (code == DOS_WRITE_FAULT ? std::string("Disk full") : errortext(code)) + ".");
            return endrun();
        }
    }
    if (existed) {
        if (!openlibrary()) return endrun();
        if (passwordexists()) {
            std::string_view entered = parameters.size() > 1 ? std::string_view(parameters[1]) : std::string_view();
            if (!checkaccess(entered.empty() ? entered : entered.substr(1))) {
                noteoutcome(Outcome::refused);
                return endrun();
            }
        }
    } else if (parameters.size() < 2) {
        saynothingdone("Library file does not exist.");
        return endrun();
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
    return endrun();
}
