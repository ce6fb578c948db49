#pragma once
// The member listing as HOARD prints it, line by line, so that every program
// that lists a library's members shows them the same way.
#include <cstdint>
#include <string>
#include <string_view>

namespace qvg::formats {

// The text as it may go to a terminal: control bytes (below 32, and 127) become '?'.
std::string printable(std::string_view text);

// "Searching NAME", the line before the members.
std::string listingheading(std::string_view libraryname);
// One member: "Filename : NAME         Status :   S      Size : N", the name
// made printable and padded to 13 columns, the status right-aligned in 3.
void listingline(std::string& line, std::string_view name, std::uint16_t status, std::uint32_t size);
// The line in place of members when there are none.
constexpr std::string_view LISTING_EMPTY = "No files found";
// The rule and the totals after the members.
std::string listingrule();
std::string listingtotals(std::size_t members, std::string_view libraryname, std::uint64_t librarylength);

}  // namespace qvg::formats
