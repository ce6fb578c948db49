// One command: its symbol picks the operation; list files hold more commands.
#include "libmgr/hoard.h"

#include "formats/library.h"
#include "libmgr/command.h"
#include "libmgr/members.h"
#include "libmgr/messages.h"
#include "libmgr/passwords.h"
#include "libmgr/state.h"
#include "platform/dos/dospattern.h"
#include "platform/dos/textfile.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

void sayparseerror(std::string_view shown, int code) {
    // A file that is not there did nothing; one that would not open failed.
    std::string line = "Error during parse : " + std::string(shown);
    if (code == DOS_FILE_NOT_FOUND || code == DOS_PATH_NOT_FOUND) saynothingdone(line);
    else sayfailure(line);
    switch (code) {
        case DOS_FILE_NOT_FOUND: say("File not found"); break;
        case DOS_PATH_NOT_FOUND: say("Path not found"); break;
        case DOS_ACCESS_DENIED: say("Access denied"); break;
        case 11: say("Invalid format"); break;
        default: break;
    }
}

// A file a command names must open for reading (it is only read; a FIFO does
// not block the open): the open file, or NOFILE after the parse error.
FileHandle fileopens(const std::string& argument) {
    FileHandle file = NOFILE;
    int code = fileopen(argument, OpenMode::read, file);
    if (code != DOS_OK) sayparseerror(argument, code);
    return file;
}

// The + command on a file that opened; the add closes it.
void addopenfile(const std::string& argument, bool matched) {
    FileHandle source = fileopens(argument);
    if (source != NOFILE) addmember(argument, source, matched);
}

// + with a pattern: each matching file of the directory as its own + command.
void addmatchingfiles(const std::string& pattern) {
    std::vector<std::string> files;
    int code = dosmatchingfiles(pattern, files);
    if (code == DOS_OK && files.empty()) code = DOS_FILE_NOT_FOUND;
    if (code != DOS_OK) {
        sayparseerror(pattern, code);
        return;
    }
    for (const std::string& file : files)
        addopenfile(file, true);
}

// -, *, -* and *- on one member.
void runonmember(const Command& command) {
    switch (command.operation) {
        case Operation::remove: removemember(command.name); break;
        case Operation::removeextracted: removeextracted(command.name); break;
        case Operation::extract: extractmember(command.name, false); break;
        default: extractmember(command.name, true); break;
    }
}

// -, *, -* and *- with a pattern; when nothing matches, the lines of a single missing member.
void runonmatchingmembers(const Command& command) {
    const bool matched = command.operation == Operation::remove
                             ? removematching(command.name)
                             : extractmatching(command.name, command.operation != Operation::extract);
    if (!matched) runonmember(command);
}

}  // namespace

void runcommand(std::string_view text, bool fromlistfile) {
    if (text.empty()) return;  // an empty line of a list file
    const Command command = parsecommand(text);
    switch (command.operation) {
        case Operation::addpassword: addpassword(command.name); return;
        case Operation::removepassword: removepassword(); return;
        case Operation::modifypassword: modifypassword(command.name); return;
        case Operation::nothing: return;
        case Operation::nopassword: say("No password required. None exists."); return;
        default: break;
    }
    if (command.name.empty()) {
        saynothingdone("Error during parse : " + std::string(text));
        say("Missing file name");
        return;
    }
    const bool pattern = doswildcard(command.name.c_str());
    if (onmembers(command.operation)) {
        if (pattern) runonmatchingmembers(command);
        else runonmember(command);
        return;
    }
    if (command.operation == Operation::add) {
        if (pattern) addmatchingfiles(command.name);
        else addopenfile(command.name, false);
        return;
    }
    // Every other symbol names an existing file.
    // Opened once: a FIFO's writer meets one reader, the list file's.
    FileHandle file = fileopens(command.name);
    if (file == NOFILE) return;
    if (command.operation == Operation::listfile && !fromlistfile) runlistfile(command.name, file);
    else fileclose(file);
}

namespace {

// A list file of commands has no reason to be larger: a device without an
// end (/dev/zero) or a runaway file is refused before any of it runs.
constexpr std::size_t LIST_FILE_BYTES = 4 << 20;

}  // namespace

void runlistfile(const std::string& name, FileHandle handle) {
    TextFile file;
    textadopt(handle, file);
    int code = texthold(file, LIST_FILE_BYTES);
    if (code == DOS_OK && file.whole.size() > LIST_FILE_BYTES)
        sayfailure("List file " + name + " is larger than 4 MB: none of its commands run.");
    else if (code != DOS_OK) sayfailure("List file " + name + " could not be read: " + errortext(code) + ".");
    else
        for (std::string line; textreadline(file, line);) runcommand(line, true);
    textclose(file);
}
