// The search listing.
#include "libmgr/listing.h"

#include "libmgr/messages.h"
#include "libmgr/state.h"

namespace {

std::string rightaligned(unsigned value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

void listmembers() {
    say("Searching " + libraryname);
    LineBatch lines;
    std::string line;
    for (const IndexedMember& member : members.entries) {
        line = "Filename : ";
        line += printable(member.name);
        line.append(13 - member.name.size(), ' ');
        line += "    Status : ";
        line += rightaligned(member.status, 3);
        line += "      Size : ";
        line += std::to_string(member.size);
        batchline(lines, line);
    }
    flushlines(lines);
    if (members.entries.empty()) {
        say("No files found");
        return;
    }
    std::uint64_t length = librarylength;
    filelength(libraryfile, length);
    say(std::string(61, '-'));
    say("Total Files : " + std::to_string(members.entries.size()) + "         Size of " + libraryname + " : " +
        std::to_string(length));
}
