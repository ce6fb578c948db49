#pragma once
// Letter case as DOS folds it, for file names, member names and passwords
// alike: a to z upper-cased; every other byte as it is.
#include <string>
#include <string_view>

namespace qvg::platform {

inline char dosupper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

inline std::string dosfolded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = dosupper(c);
    return folded;
}

}  // namespace qvg::platform
