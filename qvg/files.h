#pragma once
// qvg's file layer: reading whole files and library members through the DOS
// file services (names resolved case-insensitively, as everywhere), and
// writing output whole or not at all. Errors are one line without the name.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/filehandle.h"
#include "toolkit/savefile.h"

// Files larger than this are refused rather than read whole.
constexpr std::uint64_t MAX_INPUT_BYTES = std::uint64_t{1} << 30;

bool readwhole(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& error);

// A file open for reading, closed when it goes.
struct OpenFile {
    FileHandle handle = NOFILE;
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
};

// A FILE operand that names a library member as LIB:MEMBER: split at the last
// ':' when the whole operand is no existing file and the library part is one,
// which is then open in library, for every member the command reads.
bool splitmember(const std::string& operand, std::string& libraryname, std::string& member, OpenFile& library);

// The member's bytes, found in the open library by the member lookup and
// checked against the password as the toolkit's reader checks it.
bool readmember(const OpenFile& library, const std::string& member, const std::string& password,
                std::vector<std::uint8_t>& bytes, std::string& error);
// The names of the open library's members, in the walk's order.
std::vector<std::string> membernames(const OpenFile& library);
// The member's bytes to out in pieces, so that memory stays flat.
bool copymember(const std::string& library, const std::string& member, const std::string& password, std::FILE* out,
                std::string& error);

// The palette file beside a block: its name with the extension replaced by
// .PAL (any case); empty when there is none.
std::string palettebeside(const std::string& blockname);

// Outputs checked before anything is read: one that is the same file as an
// input (by device and inode, so through links too) is refused, and so is
// one with a picture's name (.png) where picturesout is false, for a command
// that writes toolkit files, whose output was most likely forgotten. False
// once fail() has said which and why.
bool outputsapart(const char* subcommand, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs, bool picturesout = true);

// Files written as one through temporary files and renames (a single "-" is
// standard output). The exit status: 0 written, 1 failed with every old
// file as it was, 2 written but not confirmed by the disk; error says which
// file and what happened.
int writeoutputs(const std::vector<SaveItem>& files, std::string& failed, std::string& error);
