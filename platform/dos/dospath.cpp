// Case-insensitive resolution of DOS names on a case-sensitive host.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"

namespace {

bool sameignoringcase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (dosupper(a[i]) != dosupper(b[i])) return false;
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of directory dir that matches name without regard to case, read
// straight from the directory; the first in byte order when several do.
// Empty when none.
std::string scanignoringcase(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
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

// The last directory searched, by folded name, so that opening many files of
// one large directory by other-case names costs one scan instead of one scan
// each. It stands only while the directory's modification time is unchanged;
// a name it lacks, or a match that is gone, is looked for afresh. (A second
// case variant of a name made within the same clock tick as the scan can go
// unseen until the directory changes again.)
struct ScannedDirectory {
    bool valid = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string> firstmatch;
};
constexpr std::size_t SCAN_CACHE_ENTRIES = 65536;  // bigger directories are scanned every time
ScannedDirectory scanned;

bool unchanged(const ScannedDirectory& cache, const std::string& dir, const struct stat& st) {
    return cache.valid && cache.path == dir && cache.device == st.st_dev && cache.inode == st.st_ino &&
           cache.modified.tv_sec == st.st_mtim.tv_sec && cache.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// False when the directory is too big to keep (it is then scanned every time).
bool rescan(const std::string& dir, const struct stat& st) {
    scanned.valid = false;
    scanned.firstmatch.clear();
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (scanned.firstmatch.size() == SCAN_CACHE_ENTRIES) {
            closedir(d);
            scanned.firstmatch.clear();
            return false;
        }
        auto [at, fresh] = scanned.firstmatch.emplace(dosfolded(entry), entry);
        if (!fresh && entry < at->second) at->second = entry;
    }
    closedir(d);
    scanned.valid = true;
    scanned.path = dir;
    scanned.device = st.st_dev;
    scanned.inode = st.st_ino;
    scanned.modified = st.st_mtim;
    return true;
}

std::string findignoringcase(const std::string& dir, std::string_view name) {
    struct stat st;
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return {};
    bool fresh = false;
    if (!unchanged(scanned, dir, st)) {
        if (!rescan(dir, st)) return scanignoringcase(dir, name);
        fresh = true;
    }
    for (;;) {
        auto match = scanned.firstmatch.find(dosfolded(name));
        if (match != scanned.firstmatch.end() && (fresh || exists(joinpath(dir, match->second)))) return match->second;
        if (fresh) return {};
        if (!rescan(dir, st)) return scanignoringcase(dir, name);
        fresh = true;
    }
}

}  // namespace

std::string resolvepath(std::string_view dospath) {
    std::string path(dospath);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string result = (!path.empty() && path[0] == '/') ? "/" : "";
    for (std::string_view part : components(path)) {
        std::string exact = joinpath(result, part);
        if (part == "." || part == ".." || exists(exact)) {
            result = exact;
            continue;
        }
        std::string match = findignoringcase(result, part);
        result = match.empty() ? exact : joinpath(result, match);
    }
    if (!path.empty() && path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}
