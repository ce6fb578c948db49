// The file layer's rules that hold on every host: DOS error texts, packed
// stamps, paths and console lines.
#include <unistd.h>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"

// Works on the text alone, without asking the disk: "a" gives ".", "/a" gives "/", "/a/b" gives
// "/a". A trailing slash counts as the last one, so "a/" gives "a".
std::string parentof(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string dosmessage(int code) {
    switch (code) {
        case DOS_NOT_PERMITTED: return "Operation not permitted";
        case DOS_FILE_NOT_FOUND: return "File not found";
        case DOS_PATH_NOT_FOUND: return "Path not found";
        case DOS_TOO_MANY_OPEN_FILES: return "Too many open files";
        case DOS_ACCESS_DENIED: return "Access denied";
        case DOS_INVALID_HANDLE: return "Invalid handle";
        case DOS_NOT_SAME_DEVICE: return "Not same device";
        case DOS_WRITE_FAULT: return "Write fault";
        case DOS_DISK_FULL: return "Disk full";
        case DOS_WRITE_PROTECTED: return "Disk write-protected";
        case DOS_GENERAL_FAILURE: return "General failure";
        default: return "DOS error " + std::to_string(code);
    }
}

// Lower-case counterpart of dosmessage with fewer codes: DOS_INVALID_HANDLE and DOS_WRITE_FAULT,
// for example, come out as a number here.
std::string dosproblem(int code) {
    switch (code) {
        case DOS_FILE_NOT_FOUND: return "no such file";
        case DOS_PATH_NOT_FOUND: return "no such directory";
        case DOS_TOO_MANY_OPEN_FILES: return "too many open files";
        case DOS_ACCESS_DENIED: return "access denied";
        case DOS_GENERAL_FAILURE: return "input/output error";
        case DOS_DISK_FULL: return "disk full";
        case DOS_NOT_SAME_DEVICE: return "on another file system";
        case DOS_NOT_PERMITTED: return "operation not permitted";
        case DOS_WRITE_PROTECTED: return "read-only file system";
        default: return "DOS error " + std::to_string(code);
    }
}

std::uint32_t packdosstamp(int year, int month, int day, int hour, int minute, int second) {
    // The year has seven bits, so 1980 + 127 = 2107 is the last that fits; 0 stands for a date
    // that cannot be packed.
    if (year < 1980 || year > 2107) return 0;
    // Seconds are kept in steps of two to fit five bits: 13:45:31 gives 26624 + 1440 + 15 = 28079.
    std::uint32_t time = static_cast<std::uint32_t>(hour * 2048 + minute * 32 + second / 2);
    std::uint32_t date = static_cast<std::uint32_t>((year - 1980) * 512 + month * 32 + day);
    // With the date in the high half, stamps compare as numbers in order of time.
    return time | (date << 16);
}

int consoleline(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::uint32_t put = 0;
    int code = filewrite(STDOUT_HANDLE, line.data(), static_cast<std::uint32_t>(line.size()), put);
    if (code != DOS_OK) return code;
    // filewrite reports a full disk as DOS_OK with a short count, so only the count shows that
    // part of the line was lost.
    return put == line.size() ? DOS_OK : DOS_WRITE_FAULT;
}

int consoleclear() {
    // Output that goes to a file or pipe gets no escape sequence, and that counts as success.
    if (!isatty(STDOUT_HANDLE)) return DOS_OK;
    static const char clear[] = "\x1b[2J\x1b[H";
    std::uint32_t put = 0;
    // The size less one leaves out the terminating null.
    int code = filewrite(STDOUT_HANDLE, clear, sizeof clear - 1, put);
    if (code != DOS_OK) return code;
    return put == sizeof clear - 1 ? DOS_OK : DOS_WRITE_FAULT;
}
