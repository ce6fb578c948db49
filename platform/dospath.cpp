// Case-insensitive resolution of DOS names on a case-sensitive host.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfile.h"

namespace {

// Folds ASCII letters only; any other byte must match exactly.
bool sameignoringcase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as an existing name.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of directory dir that matches name without regard to case; the
// first in byte order when several do. Empty when none.
std::string findignoringcase(const std::string& dir, std::string_view name) {
    // A relative path starts with an empty result, which here means the current directory.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        // readdir promises no order, so the smallest match is kept: of Out.vgf and OUT.VGF, the
        // latter wins.
        if (sameignoringcase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    closedir(d);
    return best;
}

std::string joinpath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// Drops the empty parts that leading, doubled or trailing slashes make: "/a//b/" gives a and b.
// The views point into path, which must outlive them.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// Works left to right, looking each part up in the directory resolved so far: with Data/out.vgf on
// disk, DATA\OUT.VGF becomes Data/out.vgf.
std::string resolvepath(std::string_view dospath) {
    std::string path(dospath);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string result = (!path.empty() && path[0] == '/') ? "/" : "";
    for (std::string_view part : components(path)) {
        std::string exact = joinpath(result, part);
        // An exact name wins over other spellings.
        if (part == "." || part == ".." || exists(exact)) {
            result = exact;
            continue;
        }
        std::string match = findignoringcase(result, part);
        result = match.empty() ? exact : joinpath(result, match);
    }
    // components loses a trailing slash, so it is put back, except where the root already ends in
    // one.
    if (!path.empty() && path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}
