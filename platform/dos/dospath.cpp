// Case-insensitive resolution of DOS names on a case-sensitive host.
#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"

namespace qvg::platform {

namespace {

// The host's change notices. The browser's file system has none: there every
// folder takes the rule for a folder without a watch.
#ifdef __EMSCRIPTEN__
int watchinit(int) { return -1; }
int watchadd(int, const char*, std::uint32_t) { return -1; }
int watchremove(int, int) { return 0; }
#else
int watchinit(int flags) { return inotify_init1(flags); }
int watchadd(int notifier, const char* path, std::uint32_t changes) { return inotify_add_watch(notifier, path, changes); }
int watchremove(int notifier, int watch) { return inotify_rm_watch(notifier, watch); }
#endif

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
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

// The names of the folders searched, by folded name, so that a run reads a
// folder once however many of its files it opens or creates by other-case
// names. An inotify watch, set before the folder is read, reports every change
// to it, by this run or by any other program; the changes are applied before
// each lookup, so a watched index neither misses a name nor gives one that is
// gone. Where no watch can be had, a name found is checked and a miss reads
// the folder again when its modification time has moved since it was read.
struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};
struct FolderKeyHash {
    std::size_t operator()(const FolderKey& k) const { return std::hash<ino_t>()(k.inode) * 31 + k.device; }
};

struct FolderIndex {
    int watch = -1;
    timespec modified{};
    std::uint64_t used = 0;
    // folded name -> the names that fold to it, in byte order, joined by '/'
    // (which no name holds): mostly just the one name.
    std::unordered_map<std::string, std::string> names;
    // name -> the folder it leads to, as a path through this one reaches it
    // (watched indexes only: a change to the name drops it).
    std::unordered_map<std::string, FolderKey> children;
};

constexpr std::size_t FOLDERS_KEPT = 32;
struct Folders {
    bool started = false;
    int notifier = -1;
    bool notifierfailed = false;
    std::uint64_t clock = 0;
    std::unordered_map<FolderKey, FolderIndex, FolderKeyHash> indexes;
    std::unordered_map<int, FolderKey> watched;
};
Folders folders;

void dropindex(const FolderKey& key) {
    auto it = folders.indexes.find(key);
    if (it == folders.indexes.end()) return;
    if (it->second.watch >= 0) {
        folders.watched.erase(it->second.watch);
        watchremove(folders.notifier, it->second.watch);
    }
    folders.indexes.erase(it);
}

void addname(FolderIndex& index, std::string_view name) {
    auto [at, fresh] = index.names.try_emplace(dosfolded(name), name);
    if (fresh) return;
    std::string& all = at->second;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = all.find('/', start);
        std::string_view there = std::string_view(all).substr(start, end == std::string::npos ? end : end - start);
        if (there == name) return;
        if (name < there) {
            all.insert(start, 1, '/');
            all.insert(start, name.data(), name.size());
            return;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    all += '/';
    all += name;
}

void dropname(FolderIndex& index, std::string_view name) {
    auto at = index.names.find(dosfolded(name));
    if (at == index.names.end()) return;
    std::string& all = at->second;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = all.find('/', start);
        std::size_t length = end == std::string::npos ? all.size() - start : end - start;
        if (std::string_view(all).substr(start, length) == name) {
            if (length == all.size()) index.names.erase(at);
            else if (end == std::string::npos) all.erase(start - 1);
            else all.erase(start, length + 1);
            return;
        }
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// Applies the changes reported since the last look to the indexes they concern.
void catchup() {
    if (folders.notifier < 0) return;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        ssize_t got = read(folders.notifier, buffer, sizeof buffer);
        if (got <= 0) return;
        for (char* at = buffer; at < buffer + got;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + e->len;
            if (e->mask & IN_Q_OVERFLOW) {
                while (!folders.indexes.empty()) dropindex(folders.indexes.begin()->first);
                continue;
            }
            auto w = folders.watched.find(e->wd);
            if (w == folders.watched.end()) continue;
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                dropindex(w->second);
                continue;
            }
            FolderIndex& index = folders.indexes[w->second];
            if (e->len == 0) continue;
            std::string_view name = e->name;
            index.children.erase(std::string(name));
            if (e->mask & (IN_CREATE | IN_MOVED_TO)) addname(index, name);
            if (e->mask & (IN_DELETE | IN_MOVED_FROM)) dropname(index, name);
        }
    }
}

// A forked child shares the parent's queue of changes: it starts afresh.
void forgetinchild() {
    if (folders.notifier >= 0) close(folders.notifier);
    folders = Folders{};
    folders.started = true;
}

void startnotifier() {
    if (!folders.started) {
        folders.started = true;
        pthread_atfork(nullptr, nullptr, forgetinchild);
    }
    if (folders.notifier < 0 && !folders.notifierfailed) {
        folders.notifier = watchinit(IN_NONBLOCK | IN_CLOEXEC);
        folders.notifierfailed = folders.notifier < 0;
    }
}

// Reads the folder anew; false when it cannot be read.
bool readfolder(const std::string& dir, const FolderKey& key, const struct stat& st) {
    dropindex(key);
    if (folders.indexes.size() >= FOLDERS_KEPT) {
        auto oldest = folders.indexes.begin();
        for (auto it = folders.indexes.begin(); it != folders.indexes.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        dropindex(oldest->first);
    }
    const char* path = dir.empty() ? "." : dir.c_str();
    FolderIndex index;
    if (folders.notifier >= 0) {
        constexpr std::uint32_t CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                          IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
        index.watch = watchadd(folders.notifier, path, CHANGES);
    }
    index.modified = st.st_mtim;
    DIR* d = opendir(path);
    if (!d) {
        if (index.watch >= 0) watchremove(folders.notifier, index.watch);
        return false;
    }
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry != "." && entry != "..") addname(index, entry);
    }
    closedir(d);
    if (index.watch >= 0) folders.watched[index.watch] = key;
    folders.indexes[key] = std::move(index);
    return true;
}

// The entry of directory dir that matches name without regard to case: the
// first in byte order when several do. Empty when none.
// The changes since the last look are applied first (catchup).
std::string findignoringcase(const std::string& dir, std::string_view name) {
    struct stat st;
    if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    FolderKey key{st.st_dev, st.st_ino};
    auto it = folders.indexes.find(key);
    bool fresh = false;
    if (it == folders.indexes.end()) {
        if (!readfolder(dir, key, st)) return {};
        it = folders.indexes.find(key);
        fresh = true;
    }
    for (;;) {
        FolderIndex& index = it->second;
        index.used = ++folders.clock;
        auto match = index.names.find(dosfolded(name));
        if (match != index.names.end()) {
            std::string first = match->second.substr(0, match->second.find('/'));
            // A watched index heard of every removal; another is checked.
            if (fresh || index.watch >= 0 || exists(joinpath(dir, first))) return first;
        } else {
            bool moved = index.modified.tv_sec != st.st_mtim.tv_sec || index.modified.tv_nsec != st.st_mtim.tv_nsec;
            if (fresh || index.watch >= 0 || !moved) return {};
        }
        if (!readfolder(dir, key, st)) return {};
        it = folders.indexes.find(key);
        fresh = true;
    }
}

// The watched index of that folder, or null.
FolderIndex* watchedindex(const FolderKey& key) {
    auto it = folders.indexes.find(key);
    if (it == folders.indexes.end() || it->second.watch < 0) return nullptr;
    it->second.used = ++folders.clock;
    return &it->second;
}

// The name of index's folder that part resolves to: part itself when there,
// else the first that matches without regard to case, else empty.
std::string lookup(const FolderIndex& index, std::string_view part) {
    auto match = index.names.find(dosfolded(part));
    if (match == index.names.end()) return {};
    const std::string& all = match->second;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = all.find('/', start);
        std::string_view name = std::string_view(all).substr(start, end == std::string::npos ? end : end - start);
        if (name == part) return std::string(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return all.substr(0, all.find('/'));
}

// The folder that path (name in the folder of parent, when that is indexed)
// leads to; false when it is no folder. A folder reached through a symbolic
// link is looked up every time: the link's target can change unseen.
bool folderkey(FolderIndex* parent, const std::string& name, const std::string& path, FolderKey& key) {
    if (parent) {
        auto known = parent->children.find(name);
        if (known != parent->children.end()) {
            key = known->second;
            return true;
        }
    }
    struct stat st;
    const char* at = path.empty() ? "." : path.c_str();
    if (lstat(at, &st) != 0) return false;
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(at, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return false;
    key = {st.st_dev, st.st_ino};
    if (parent && !link) parent->children.emplace(name, key);
    return true;
}

}  // namespace

// Each component: the exact name when it is there, else the first that
// matches without regard to case. Once a folder on the way has a watched
// index, the walk asks the indexes and not the file system.
std::string resolvepath(std::string_view dospath) {
    std::string path(dospath);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string result = (!path.empty() && path[0] == '/') ? "/" : "";
    startnotifier();
    catchup();
    std::vector<std::string_view> parts = components(path);
    FolderKey key{};
    bool haskey = !folders.watched.empty() && folderkey(nullptr, "", result, key);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string exact = joinpath(result, part);
        FolderIndex* index = haskey ? watchedindex(key) : nullptr;
        std::string name;
        if (part == "." || part == "..") name = part;
        else if (index) name = lookup(*index, part);
        else if (exists(exact)) name = part;
        else name = findignoringcase(result, part);
        result = name.empty() ? exact : joinpath(result, name);
        bool more = i + 1 < parts.size();
        haskey = more && !name.empty() && !folders.watched.empty() &&
                 folderkey(part == "." || part == ".." ? nullptr : index, name, result, key);
    }
    if (!path.empty() && path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}

}  // namespace qvg::platform
