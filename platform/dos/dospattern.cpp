// DOS wildcards matched against names and against the files of a directory.
#include "platform/dos/dospattern.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"

namespace qvg::platform {

namespace {

constexpr std::size_t NAME_PART = 8;
constexpr std::size_t EXTENSION_PART = 3;

// One part of a pattern against the same part of a name, both already cut to limit.
bool partmatches(std::string_view pattern, std::string_view name, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        if (i < pattern.size() && pattern[i] == '*') return true;
        if (i >= pattern.size()) return i >= name.size();
        if (pattern[i] == '?') continue;  // one character, or none once the name part has ended
        if (i >= name.size() || dosupper(pattern[i]) != dosupper(name[i])) return false;
    }
    return true;
}

struct DosName {
    std::string_view name;
    std::string_view extension;
};

DosName splitname(std::string_view text) {
    std::size_t dot = text.find('.');
    std::string_view name = text.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return {name.substr(0, NAME_PART), extension.substr(0, EXTENSION_PART)};
}

std::size_t filenamestart(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

int directoryerror(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return DOS_ACCESS_DENIED;
        case EMFILE:
        case ENFILE: return DOS_TOO_MANY_OPEN_FILES;
        case EIO: return DOS_GENERAL_FAILURE;
        default: return DOS_PATH_NOT_FOUND;
    }
}

bool isregularfile(const std::string& hostpath) {
    struct stat st;
    return stat(hostpath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int doswildcard(const char* path) {
    std::string_view text = path;
    return text.find_first_of("*?", filenamestart(text)) != std::string_view::npos;
}

int dosmatch(const char* pattern, const char* name) {
    DosName p = splitname(pattern);
    DosName n = splitname(name);
    return partmatches(p.name, n.name, NAME_PART) && partmatches(p.extension, n.extension, EXTENSION_PART);
}

int dosfindfiles(const char* pattern, dosfilefound found, void* context) {
    std::string_view text = pattern;
    std::string directory(text.substr(0, filenamestart(text)));
    std::string filepattern(text.substr(directory.size()));
    std::string hostdirectory = directory.empty() ? "." : resolvepath(directory);
    DIR* d = opendir(hostdirectory.c_str());
    if (!d) return directoryerror(errno);
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        // A backslash in a host name would read as a separator in a DOS name.
        if (entry.starts_with('.') || entry.find('\\') != std::string_view::npos) continue;
        std::string name = dosfolded(entry);
        if (dosmatch(filepattern.c_str(), name.c_str())) names.push_back(std::move(name));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Of names that differ only in case, the file layer opens one: take it only when that one is a file.
    for (const std::string& name : names) {
        std::string path = directory + name;
        if (!isregularfile(resolvepath(path))) continue;
        if (found(path.c_str(), context) != 0) break;
    }
    return DOS_OK;
}

}  // namespace qvg::platform
