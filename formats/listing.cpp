/*
 * Builds the lines of a member listing as strings and prints nothing itself.
 */
#include "formats/listing.h"

namespace qvg::formats {

namespace {

std::string rightaligned(unsigned value, std::size_t width) {
    // Too wide a value is kept whole: in 3 columns 7 gets two blanks, 1000 none.
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        // As a signed char, bytes above 127 would be negative and count as control bytes;
        // unsigned, they pass unchanged.
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = '?';
    }
    return shown;
}

std::string listingheading(std::string_view libraryname) { return "Searching " + std::string(libraryname); }

void listingline(std::string& line, std::string_view name, std::uint16_t status, std::uint32_t size) {
    line = "Filename : ";
    line += printable(name);
    if (name.size() < 13) line.append(13 - name.size(), ' ');
    line += "    Status : ";
    line += rightaligned(status, 3);
    line += "      Size : ";
    line += std::to_string(size);
}

// A member line in its set columns takes 11 + 13 + 13 + 3 + 13 = 53 before the size, so 61 covers
// a size of 8 digits.
std::string listingrule() { return std::string(61, '-'); }

std::string listingtotals(std::size_t members, std::string_view libraryname, std::uint64_t librarylength) {
    return "Total Files : " + std::to_string(members) + "         Size of " + std::string(libraryname) + " : " +
           std::to_string(librarylength);
}

}  // namespace qvg::formats
