/*
 * Reads whole files and library members through the DOS file services, and writes a command's
 * results. Both readmember and copymember find a member through locatemember, which turns the
 * library's header and the lookup into an offset and a size; readat then fetches exactly that
 * range. splitmember hands its caller an open library that readmember and membernames can use
 * repeatedly, while copymember opens one for itself. The reading functions return false with the
 * reason in error and leave the printing to the subcommand, whereas outputsapart prints its own
 * refusal and should run before any input is read.
 */
#include "qvg/files.h"

#include <algorithm>

#include "formats/library.h"
#include "formats/memberlookup.h"
#include "platform/dos/dosfile.h"
#include "qvg/render/render.h"
#include "qvg/cli.h"
#include "toolkit/savefile.h"

namespace {

// Succeeds only when all count bytes have arrived. Requests are capped at 1 MiB, which keeps the
// count within 32 bits, and a short read simply goes round the loop again. A count of 0 does no
// more than seek.
bool readat(FileHandle handle, std::uint64_t at, std::uint8_t* into, std::uint64_t count, std::string& error) {
    int code = fileseek(handle, at);
    while (code == DOS_OK && count > 0) {
        std::uint32_t got = 0;
        auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 1u << 20));
        code = fileread(handle, into, want, got);
        // No bytes without an error code means the end of the file; without this test the loop
        // would never finish.
        if (code == DOS_OK && got == 0) {
            error = "ends early";
            return false;
        }
        into += got;
        count -= got;
    }
    if (code != DOS_OK) error = dosproblem(code);
    return code == DOS_OK;
}

// Where a member's stored bytes begin in the library file and how many there are.
struct MemberPlace {
    std::uint64_t data = 0;
    std::uint64_t size = 0;
};

// The member's place in the open library, as lookupmember decides it.
bool locatemember(FileHandle library, const std::string& member, const std::string& password, MemberPlace& place,
                  std::string& error) {
    LibraryHeader header;
    bool complete = false;
    int code = readlibraryheader(library, header, complete);
    if (code != DOS_OK) {
        error = dosproblem(code);
        return false;
    }
    std::uint64_t length = 0;
    filelength(library, length);
    // lookupmember decides when to walk the members; this closure supplies the open handle and the
    // header's seed, so the lookup needs to know neither.
    auto walk = [&](auto&& visit) { return walkmembers(library, header.seed, visit); };
    MemberInfo info;
    // code is passed along so that a read error met during the walk can be named in the message.
    switch (lookupmember(walk, header, length, member, password, info, code)) {
        case MemberCheck::found: break;
        case MemberCheck::readerror: error = dosproblem(code); return false;
        case MemberCheck::missing: error = "no member " + member; return false;
        case MemberCheck::password:
            // An empty password is treated as none given, which is why the same result has two
            // messages.
            error = password.empty() ? "the library has a password (give it with --password)" : "wrong password";
            return false;
        case MemberCheck::cutshort:
        case MemberCheck::lost:
            // When the lookup brought back no name, the message uses the name the user typed.
            error = damageline(cutshortmessage(info.name.empty() ? member : info.name, memberpresent(info, length),
                                               info.entry.size));
            return false;
    }
    place.data = info.dataposition();
    place.size = info.entry.size;
    return true;
}

// Opens the library and finds the member in it.
bool openmember(const std::string& library, const std::string& member, const std::string& password, OpenFile& file,
                MemberPlace& place, std::string& error) {
    // The handle lives in the caller's OpenFile, so it stays open for the reading that follows and
    // is closed on the failing paths too.
    int code = fileopen(library, OpenMode::read, file.handle);
    if (code != DOS_OK) {
        error = dosproblem(code);
        return false;
    }
    return locatemember(file.handle, member, password, place, error);
}

}  // namespace

OpenFile::~OpenFile() {
    // A default-made OpenFile holds NOFILE and has nothing to close. Copying is deleted in the
    // class because two copies would close one handle twice.
    if (handle != NOFILE) fileclose(handle);
}

// On every failure bytes is left empty, so a caller never sees part of a file.
bool readwhole(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    OpenFile file;
    int code = fileopen(name, OpenMode::read, file.handle);
    std::uint64_t length = 0;
    if (code == DOS_OK) code = filelength(file.handle, length);
    if (code != DOS_OK) {
        error = dosproblem(code);
        return false;
    }
    // Tested before the resize, so an oversized file costs no memory. A file of exactly
    // 1,073,741,824 bytes is still accepted.
    if (length > MAX_INPUT_BYTES) {
        error = "too large (" + std::to_string(length) + " bytes)";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    // The length was measured beforehand: a file that has shrunk since then fails with "ends
    // early", and bytes added since are not read.
    if (!readat(file.handle, 0, bytes.data(), length, error)) {
        bytes.clear();
        return false;
    }
    return true;
}

namespace {

// A file counts as existing when it can be opened for reading; the probe's handle closes on
// return.
bool fileexists(const std::string& name) {
    OpenFile file;
    return fileopen(name, OpenMode::read, file.handle) == DOS_OK;
}

}  // namespace

bool splitmember(const std::string& operand, std::string& libraryname, std::string& member, OpenFile& library) {
    // Splitting at the last colon turns "a:b:c" into library "a:b" and member "c". An empty
    // library or member part is no split, and an existing file whose name contains a colon is
    // taken as that file.
    std::size_t colon = operand.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == operand.size() || fileexists(operand)) return false;
    libraryname = operand.substr(0, colon);
    member = operand.substr(colon + 1);
    // The names are already filled in here, so only the result tells whether the library was
    // opened.
    return fileopen(libraryname, OpenMode::read, library.handle) == DOS_OK;
}

bool readmember(const OpenFile& library, const std::string& member, const std::string& password,
                std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    MemberPlace place;
    if (!locatemember(library.handle, member, password, place, error)) return false;
    // The size comes from the library's entry, so it is held to the same bound as a plain file
    // before memory is set aside.
    if (place.size > MAX_INPUT_BYTES) {
        error = "member " + member + " too large (" + std::to_string(place.size) + " bytes)";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(place.size));
    if (!readat(library.handle, place.data, bytes.data(), place.size, error)) {
        bytes.clear();
        return false;
    }
    return true;
}

// An unreadable header gives an empty list, not an error. The visitor returns true to keep the
// walk going to the next member.
std::vector<std::string> membernames(const OpenFile& library) {
    std::vector<std::string> names;
    LibraryHeader header;
    bool complete = false;
    if (readlibraryheader(library.handle, header, complete) != DOS_OK) return names;
    walkmembers(library.handle, header.seed, [&](const MemberInfo& member) {
        names.push_back(member.name);
        return true;
    });
    return names;
}

bool copymember(const std::string& library, const std::string& member, const std::string& password, std::FILE* out,
                std::string& error) {
    OpenFile file;
    MemberPlace place;
    if (!openmember(library, member, password, file, place, error)) return false;
    std::vector<std::uint8_t> piece(1 << 16);
    for (std::uint64_t done = 0; done < place.size;) {
        // A member of 150,000 bytes goes out as 65,536, 65,536 and 18,928 bytes. An empty member
        // skips the loop and writes nothing.
        const std::uint64_t count = std::min<std::uint64_t>(piece.size(), place.size - done);
        if (!readat(file.handle, place.data + done, piece.data(), count, error)) return false;
        if (std::fwrite(piece.data(), 1, count, out) != count) {
            error = "cannot write standard output";
            return false;
        }
        done += count;
    }
    // Flushing here lets a failed write be reported as this command's error while error can still
    // be set.
    if (std::fflush(out) != 0) {
        error = "cannot write standard output";
        return false;
    }
    return true;
}

// The probe for existence resolves names as the file services do, so the returned name is the
// derived one, whatever case the file on disk has.
std::string palettebeside(const std::string& blockname) {
    std::string name = palettename(blockname);
    return fileexists(name) ? name : std::string();
}

int writeoutputs(const std::vector<SaveItem>& files, std::string& failed, std::string& error) {
    // This suits a single file, where each failure concerns that file; the branches below replace
    // it when the message is about others.
    failed = files.empty() ? std::string() : files[0].filename;
    if (files.size() == 1 && files[0].filename == "-") {
        const std::vector<std::uint8_t>& bytes = files[0].bytes;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            error = "cannot write standard output";
            return 1;
        }
        return 0;
    }
    SaveResult result = savefiles(files);
    if (result.outcome == SaveOutcome::saved) return 0;
    // Several files are saved as one, so a failure is told of them all, as in "a and b".
    if (files.size() > 1) {
        failed.clear();
        for (const SaveItem& file : files) failed += (failed.empty() ? "" : " and ") + file.filename;
    }
    // This case must come before the general unconfirmed one, because it names the one file whose
    // old copy remains and where that copy is. Status 2 tells the caller that the new contents
    // were written.
    if (result.outcome == SaveOutcome::unconfirmed && !result.left.empty()) {
        failed = result.leftof;
        error = "written, but its old file could not be removed (" + dosproblem(result.code) + "): it is left beside it as " +
                result.left + ", which the next write of " + result.leftof + " removes";
        return 2;
    }
    if (result.outcome == SaveOutcome::unconfirmed) {
        error = "written, but the disk did not confirm it: " + dosproblem(result.code);
        return 2;
    }
    error = "cannot be written: " + dosproblem(result.code) + (files.size() > 1 ? " (both kept as they were)" : "");
    return 1;
}

bool outputsapart(const char* subcommand, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs, bool picturesout) {
    // Each output is checked by name first and then by identity against every input; the first
    // clash ends the check.
    for (const std::string& out : outputs) {
        // Standard output is no file, so neither check applies to it.
        if (out == "-") continue;
        // The length test keeps the subtraction from wrapping round on names shorter than ".PNG".
        // Comparing in upper case catches "out.png" as well.
        if (!picturesout && out.size() >= 4 && uppercase(std::string_view(out).substr(out.size() - 4)) == ".PNG")
            return refuse(failfile(subcommand, out, std::string("a picture's name for the output, which is no picture "
                                                               "(see qvg help ") + subcommand + "); nothing written"));
        FileId written;
        if (pathid(out, written) != DOS_OK) continue;  // a new file is no input
        for (const std::string& in : inputs) {
            FileId read;
            // Identities are compared, not spellings, so two names for one file still match. An
            // input that cannot be identified is passed over here.
            if (pathid(in, read) == DOS_OK && read == written)
                return refuse(failfile(subcommand, out, "the output is also an input; nothing written"));
        }
    }
    return true;
}
