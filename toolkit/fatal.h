#pragma once
// The toolkit's fatal exits: the message goes to standard output exactly as
// given (the caller supplies any line ends), and the program ends with exit
// status 1 through std::exit, so that its exit routines run.
#include <cstdint>
#include <string_view>

namespace qvg::toolkit {

[[noreturn]] void fatalexit(std::string_view message);
// Back to text mode 3 first, then as fatalexit.
[[noreturn]] void fatalintextmode(std::string_view message);
// Text mode 3, firstline, "Memory required: %u\n" and "Memory left: %u\n".
[[noreturn]] void outofmemory(std::string_view firstline, std::uint32_t required);

}  // namespace qvg::toolkit
