#include "libmgr/members.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/library.h"
#include "formats/memberlookup.h"
#include "libmgr/messages.h"
#include "libmgr/state.h"
#include "platform/dos/dospattern.h"

namespace {

// The file name of a pathname: no drive or directory.
std::string_view basename(std::string_view pathname) {
    std::size_t cut = pathname.find_last_of("\\:/");
    return cut == std::string_view::npos ? pathname : pathname.substr(cut + 1);
}

}  // namespace

std::string membername(std::string_view pathname) {
    std::string_view base = basename(pathname);
    std::size_t dot = base.find('.');
    std::string_view stem = base.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    return std::string(stem.substr(0, 8)) + std::string(extension.substr(0, 4));
}

std::size_t findmember(const std::string& name) { return indexfind(members, name); }

namespace {

constexpr std::uint64_t MEMBER_SIZE_LIMIT = 0xFFFFFFFFu;
constexpr std::uint32_t SMALL_MEMBER_BYTES = 64 << 10;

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

// Writes the size of the member whose entry is at position at into that entry.
int patchsize(std::uint64_t at, MemberEntry& entry, std::uint32_t size) {
    entry.size = size;
    std::uint8_t raw[MEMBER_ENTRY_BYTES];
    encodeentry(entry, raw);
    std::uint32_t put = 0;
    int code = fileseek(libraryfile, at);
    if (code == DOS_OK) code = filewrite(libraryfile, raw, sizeof raw, put);
    return code == DOS_OK && put != sizeof raw ? DOS_WRITE_FAULT : code;
}

// Appends the entry and the data of the open source file; false after a
// failure, with the library cut back to where it was. A stream (a FIFO, or a
// file that says it is empty, as procfs's do) is read to its end, the entry's
// size written once it is known.
bool appendmember(const std::string& argument, const std::string& name, FileHandle source, std::uint32_t size,
                  bool stream) {
    std::uint64_t at = librarylength;
    MemberEntry entry;
    scramblename(entry, name, libraryheader.seed);
    entry.size = size;
    std::uint8_t raw[MEMBER_ENTRY_BYTES];
    encodeentry(entry, raw);

    int code = DOS_OK;
    FileCopyEnd end = FileCopyEnd::complete;
    if (size <= SMALL_MEMBER_BYTES && !stream) {
        // A small member goes to the library with its entry in one write.
        std::vector<std::uint8_t> block(raw, raw + sizeof raw);
        block.resize(sizeof raw + size);
        std::uint32_t got = 0, put = 0;
        code = fileread(source, block.data() + sizeof raw, size, got);
        if (code == DOS_OK && got < size) end = FileCopyEnd::sourceended;
        if (code == DOS_OK && end == FileCopyEnd::complete) code = fileseek(libraryfile, at);
        if (code == DOS_OK && end == FileCopyEnd::complete)
            code = filewrite(libraryfile, block.data(), static_cast<std::uint32_t>(block.size()), put);
        if (code == DOS_OK && end == FileCopyEnd::complete && put < block.size()) end = FileCopyEnd::targetfull;
    } else {
        std::uint32_t put = 0;
        code = fileseek(libraryfile, at);
        if (code == DOS_OK) code = filewrite(libraryfile, raw, sizeof raw, put);
        if (put != sizeof raw) end = FileCopyEnd::targetfull;
        std::uint64_t copied = 0;
        std::uint64_t count = stream ? MEMBER_SIZE_LIMIT : size;
        if (code == DOS_OK && end == FileCopyEnd::complete)
            code = filecopy(source, 0, libraryfile, at + MEMBER_ENTRY_BYTES, count, copied, end);
        if (stream && code == DOS_OK && end == FileCopyEnd::complete) {
            cutback(at);
            sayfailure("Cannot add file " + argument + ", a member must be smaller than 4 GB.");
            return false;
        }
        if (stream && code == DOS_OK && end == FileCopyEnd::sourceended) {
            end = FileCopyEnd::complete;
            size = static_cast<std::uint32_t>(copied);
            if (size > 0) code = patchsize(at, entry, size);
        }
    }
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

void addmember(const std::string& argument, FileHandle source, bool matched) {
    std::string name = membername(argument);
    if (findmember(name) != NOT_FOUND) {
        // A longer name cut to 8.3 may hold another file's place: say so.
        if (basename(argument) != name)
            saynothingdone("File " + argument + " is stored as " + name + ", which the library already holds.");
        else saynothingdone("File " + argument + " exists in library.");
        fileclose(source);
        return;
    }
    FileInfo info;
    int code = fileinfo(source, info);
    const std::uint64_t length = info.length;
    if (code != DOS_OK) {
        sayfailure("File " + argument + " not added: " + errortext(code) + ".");
    } else if (info.nature == FileNature::device) {
        // A terminal or /dev/zero has no end to read to.
        sayfailure("Cannot add file " + argument + ", it is a device, not a file.");
    } else if (info.id == libraryid) {
        // A pattern of the library's folder matches the library itself: no fault of the command.
        std::string line = "Cannot add file " + argument + ", it is the library file itself.";
        if (matched) say(line);
        else saynothingdone(line);
    } else if (length > MEMBER_SIZE_LIMIT) {
        sayfailure("Cannot add file " + argument + ", a member must be smaller than 4 GB.");
    } else if (libraryreadonly) {
        sayfailure("File " + argument + " not added: " + errortext(DOS_ACCESS_DENIED) + ".");
    } else if (librarydamaged()) {
        bool cutshort = indexend(members) > librarylength;
        sayfailure("Cannot add file " + argument + ", library file is damaged: " + librarydamage() +
                   (cutshort ? "; remove " + members.entries.back().name + " and add it again." : "."));
    } else {
        say("Adding file  " + argument);
        bool stream = info.nature == FileNature::stream || length == 0;
        appendmember(argument, name, source, static_cast<std::uint32_t>(length), stream);
    }
    fileclose(source);
}

namespace {

// The library without the members at these positions (in file order),
// written beside it: the header and what lies between them, sent to the disk
// as the copy goes since the new file is flushed before it takes the
// library's name. False on failure, with the reason; length is the new length.
bool writewithout(const std::vector<std::size_t>& gone, FileHandle out, std::uint64_t& length, std::string& why) {
    struct Range {
        std::uint64_t from, count;
    };
    std::vector<Range> kept;
    std::uint64_t start = 0;
    for (std::size_t at : gone) {
        const IndexedMember& member = members.entries[at];
        if (member.entryposition > start) kept.push_back({start, member.entryposition - start});
        start = member.nextposition();
    }
    if (librarylength > start) kept.push_back({start, librarylength - start});
    length = 0;
    for (const Range& range : kept) length += range.count;

    constexpr std::uint64_t WRITE_BEHIND_BYTES = 32 << 20;
    int room = 1;
    int code = filereserve(out, length, &room);
    FileCopyEnd end = room ? FileCopyEnd::complete : FileCopyEnd::targetfull;
    std::uint64_t to = 0;
    for (const Range& range : kept) {
        std::uint64_t copied = 0;
        for (std::uint64_t done = 0; code == DOS_OK && end == FileCopyEnd::complete && done < range.count;
             done += copied) {
            std::uint64_t piece = std::min(range.count - done, WRITE_BEHIND_BYTES);
            code = filecopy(libraryfile, range.from + done, out, to + done, piece, copied, end);
            if (code == DOS_OK) code = filewritebehind(out, to + done, to + done + copied);
        }
        to += range.count;
    }
    if (code == DOS_OK && end == FileCopyEnd::complete) return true;
    if (code == DOS_OK && end == FileCopyEnd::targetfull)
        why = "no room for the library without it (" + std::to_string(length) + " bytes)";
    else why = copyfailure(code, end);
    return false;
}

// Removal writes the library anew beside the old one and renames it into
// place, so that whatever stops it leaves the library as it was or as it is
// meant to be; the new file is locked before it takes the name. All the
// removals of one command share one rewrite; gone rises.
void rewritewithout(const std::vector<std::size_t>& gone) {
    if (gone.empty()) return;
    FileReplacement out;
    int code = filereplacebegin(libraryname.c_str(), &out);
    // Even where the folder would let this user put a new library in its place.
    if (code == DOS_OK && libraryreadonly) code = DOS_ACCESS_DENIED;
    std::string why;
    std::uint64_t length = 0;
    if (code == DOS_OK) code = filelock(out.handle, 1, 1);
    bool written = code == DOS_OK && writewithout(gone, out.handle, length, why);
    if (written) code = filereplacecommit(&out, 0);
    if (!out.placed) {
        filereplaceabandon(&out);
        for (std::size_t at : gone)
            sayfailure("File " + members.entries[at].name + " not removed: " + (why.empty() ? errortext(code) : why) +
                       "; the library is unchanged.");
        return;
    }
    fileclose(libraryfile);
    libraryfile = out.handle;
    fileid(libraryfile, libraryid);
    indexremove(members, gone);
    librarylength = length;
    // The name leads to the new library from the rename on: the run goes on with it.
    if (code != DOS_OK) sayfailure("Library written, but the disk did not confirm it: " + errortext(code) + ".");
}

// A name the walk did not find: in a library cut short inside its last member
// it may lie past the cut, which is damage, not a member that is not there.
void saymissing(const std::string& name) {
    if (indexend(members) > librarylength) sayfailure(damageline(librarydamage()));
    else saynothingdone(name + " does not exist in this library.");
}

// The - command on one name: its first member goes.
void removefirstnamed(const std::string& name) {
    say("Removing file  " + name);
    std::size_t at = findmember(name);
    if (at == NOT_FOUND) saymissing(name);
    else rewritewithout({at});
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

// Copies the member into a new file beside the target and puts it in the
// target's place only when complete, so a failure leaves any file of that
// name as it was.
Extraction writemember(const IndexedMember& member) {
    const std::string& name = member.name;
    FileReplacement out;
    int code = filereplacebegin(name.c_str(), &out);
    if (code != DOS_OK) {
        sayfailure("File " + name + " not extracted: " + errortext(code) + ".");
        return Extraction::failed;
    }
    FileId target;
    if (out.existed && pathid(name, target) == DOS_OK && target == libraryid) {
        filereplaceabandon(&out);
        sayfailure("Cannot extract file " + name + " onto the library file itself.");
        return Extraction::failed;
    }
    std::uint64_t copied = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    code = filecopy(libraryfile, member.dataposition(), out.handle, 0, member.size, copied, end);
    std::string shortfall = std::to_string(copied) + " of " + std::to_string(member.size) + " bytes";
    if (code == DOS_OK && end == FileCopyEnd::sourceended && out.existed) {
        // A part of the member never replaces a whole file.
        filereplaceabandon(&out);
        sayfailure("File " + name + " is cut short in the library (" + shortfall + "): the existing " + name +
                   " is kept.");
        return Extraction::failed;
    }
    if (code == DOS_OK && end != FileCopyEnd::targetfull) code = filereplacecommit(&out, 0);
    if (!out.placed) {
        filereplaceabandon(&out);
        sayfailure("File " + name + " not extracted: " + copyfailure(code, end) + ".");
        return Extraction::failed;
    }
    fileclose(out.handle);
    if (code != DOS_OK)
        sayfailure("File " + name + " written, but the disk did not confirm it: " + errortext(code) + ".");
    if (end == FileCopyEnd::sourceended) {
        // What there is of a damaged member is still worth having, but it is no whole member.
        sayfailure("File " + name + " is cut short in the library: partial copy of " + shortfall + " extracted.");
        return Extraction::failed;
    }
    return Extraction::extracted;
}

// The member at this position to the file of its name, where that is safe.
Extraction extractat(std::size_t at) {
    const std::string& name = members.entries[at].name;
    if (!plainfilename(name)) {
        sayfailure("Cannot extract file " + name + ", its name holds a path.");
        return Extraction::failed;
    }
    return writemember(members.entries[at]);
}

// The * command on one name (its first member); thenremove: the *- form.
Extraction extractfirstnamed(const std::string& name, bool thenremove) {
    say("Extracting file  " + name);
    std::size_t at = findmember(name);
    if (at == NOT_FOUND) {
        saymissing(name);
        return Extraction::notfound;
    }
    Extraction result = extractat(at);
    if (result == Extraction::failed && thenremove) say("File " + name + " kept in library.");
    if (result == Extraction::extracted && thenremove) removefirstnamed(name);
    return result;
}

// The positions of the members that match, in library order.
std::vector<std::size_t> matchingmembers(const std::string& pattern) {
    std::vector<std::size_t> matched;
    for (std::size_t at = 0; at < members.entries.size(); ++at)
        if (dosmatch(pattern.c_str(), members.entries[at].name.c_str())) matched.push_back(at);
    return matched;
}

// Runs act on each match as one command after another would find it: the
// first member of the match's name that the commands before did not take
// away (act returns true when it takes the member away). Linear however many
// members share a name.
template <typename Act>
void oneafteranother(const std::vector<std::size_t>& matched, Act act) {
    std::vector<std::size_t> nextofname(matched.size(), NOT_FOUND);
    std::unordered_map<std::string_view, std::size_t> firstleft, last;  // name -> index in matched
    for (std::size_t i = 0; i < matched.size(); ++i) {
        std::string_view name = members.entries[matched[i]].name;
        firstleft.emplace(name, i);
        auto [at, fresh] = last.emplace(name, i);
        if (!fresh) nextofname[std::exchange(at->second, i)] = i;
    }
    for (std::size_t i = 0; i < matched.size(); ++i) {
        std::size_t& left = firstleft[members.entries[matched[i]].name];
        if (left != NOT_FOUND && act(matched[left])) left = nextofname[left];
    }
}

}  // namespace

void removemember(const std::string& argument) {
    if (!argument.starts_with('*')) {
        removefirstnamed(argument);
        return;
    }
    std::string name = argument.substr(1);
    if (extractmember(name) == Extraction::failed) say("File " + name + " kept in library.");
    else removefirstnamed(name);
}

Extraction extractmember(const std::string& argument) {
    bool thenremove = argument.starts_with('-');
    return extractfirstnamed(thenremove ? argument.substr(1) : argument, thenremove);
}

bool removematching(const std::string& pattern) {
    std::vector<std::size_t> matched = matchingmembers(pattern);
    if (matched.empty()) return false;
    for (std::size_t at : matched) say("Removing file  " + members.entries[at].name);
    rewritewithout(matched);
    return true;
}

bool extractmatching(const std::string& pattern, bool thenremove) {
    std::vector<std::size_t> matched = matchingmembers(pattern);
    if (matched.empty()) return false;
    std::vector<std::size_t> gone;
    oneafteranother(matched, [&](std::size_t at) {
        const std::string& name = members.entries[at].name;
        say("Extracting file  " + name);
        Extraction result = extractat(at);
        if (!thenremove) return false;
        if (result == Extraction::failed) {
            say("File " + name + " kept in library.");
            return false;
        }
        say("Removing file  " + name);
        gone.push_back(at);
        return true;
    });
    std::sort(gone.begin(), gone.end());
    rewritewithout(gone);
    return true;
}
