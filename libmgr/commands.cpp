// One command: its symbol picks the operation; list files hold more commands.
#include "libmgr/hoard.h"

#include "formats/library.h"
#include "libmgr/members.h"
#include "libmgr/messages.h"
#include "libmgr/passwords.h"
#include "libmgr/state.h"
#include "platform/dos/dospattern.h"
#include "platform/dos/textfile.h"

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

void runpasswordcommand(char symbol, std::string_view argument) {
    switch (symbol) {
        case '+': addpassword(argument); break;
        case '-': removepassword(); break;
        case '*': modifypassword(argument); break;
        default: break;
    }
}

// The file or member name a command works on, without the second symbol of -* and *-.
std::string_view namepart(char symbol, std::string_view argument) {
    if ((symbol == '-' && argument.starts_with('*')) || (symbol == '*' && argument.starts_with('-')))
        return argument.substr(1);
    return argument;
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

// -, *, -* and *- with a pattern; when nothing matches, the lines of a single missing member.
void runonmatchingmembers(char symbol, const std::string& argument) {
    std::string pattern(namepart(symbol, argument));
    bool combined = pattern.size() != argument.size();
    bool matched = symbol == '-' && !combined ? removematching(pattern) : extractmatching(pattern, combined);
    if (matched) return;
    if (symbol == '-') removemember(argument);
    else extractmember(argument);
}

}  // namespace

void runcommand(std::string_view command, bool fromlistfile) {
    if (command.empty()) return;  // an empty line of a list file
    char symbol = command[0];
    std::string argument = uppercase(command.substr(1));
    if (argument.starts_with('$')) {
        runpasswordcommand(symbol, argument);
        return;
    }
    if (symbol == '#') {
        say("No password required. None exists.");
        return;
    }
    if (namepart(symbol, argument).empty()) {
        saynothingdone("Error during parse : " + std::string(command));
        say("Missing file name");
        return;
    }
    if ((symbol == '-' || symbol == '*') && doswildcard(std::string(namepart(symbol, argument)).c_str())) {
        runonmatchingmembers(symbol, argument);
        return;
    }
    if (symbol == '+' && doswildcard(argument.c_str())) {
        addmatchingfiles(argument);
        return;
    }
    if (symbol == '-') {
        removemember(argument);
        return;
    }
    if (symbol == '*') {
        extractmember(argument);
        return;
    }
    // Every other symbol names an existing file.
    if (symbol == '+') {
        addopenfile(argument, false);
        return;
    }
    // Opened once: a FIFO's writer meets one reader, the list file's.
    FileHandle file = fileopens(argument);
    if (file == NOFILE) return;
    if (symbol == '@' && !fromlistfile) runlistfile(argument, file);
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
