// DOS names on Windows: its file systems fold case themselves and take '\'
// and '/' alike, so a DOS name opens the host's file as it is. (Linux's
// folder index and its inotify watch have nothing to do here.) Only an
// existing file's own name is looked up, so that a file replaced by rename
// keeps the case it had, as the Linux layer keeps it.
#include <windows.h>

#include "platform/dos/dosfile.h"
#include "platform/dos/win32/win32file.h"

namespace {

std::string narrow(const wchar_t* wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

std::string resolvepath(std::string_view dospath) {
    std::string path(dospath);
    std::size_t cut = path.find_last_of("/\\");
    std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("*?") != std::string::npos) return path;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widepath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    std::string own = narrow(found.cFileName);
    // A short 8.3 alias matches too: the name stays as given then.
    if (own.size() != name.size()) return path;
    return path.substr(0, path.size() - name.size()) + own;
}
