#pragma once
// Host-side helpers shared by the file layer's sources (not for callers).
#include <sys/stat.h>

#include <string>
#include <string_view>

std::string parentof(const std::string& path);
// DOS code for a failed open or create of hostpath.
int openerror(int err, const std::string& hostpath);
// DOS code for a failed transfer or handle call.
int ioerror(int err);
// Past the file-size limit a write must come back short, not kill the program.
void ignorefilesizesignal();
// The read-only attribute: a file nobody may write.
bool writeprotected(const struct stat& st);
// The rule of the kernel's protected_symlinks, whatever the machine's
// setting: in a sticky folder anyone may write, a link is followed only when
// its owner (link, from lstat) owns the folder or is the user running. Other
// links may be planted there to make this program write where it may and
// the planter may not.
bool mayfollow(const std::string& linkpath, const struct stat& link);
// The file a chain of symbolic links leads to, existing or not, in target;
// DOS_ACCESS_DENIED for a link mayfollow refuses. A loop is left to the open
// that follows, which then fails.
int followlinks(std::string path, std::string& target);
// One write, truncation, flush or rename done: counts down filestopafter.
void filestep();

// DOS folds only the ASCII letters.
inline char dosupper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline std::string dosfolded(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = dosupper(c);
    return key;
}
