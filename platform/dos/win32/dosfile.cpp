// DOS file services over Win32 calls, with DOS error codes. A handle is a C
// run-time descriptor over a Win32 file handle opened to share reading,
// writing and deletion, so that a file in use may be replaced by rename, as on
// Linux. Standard output and error stay binary: the programs write exactly
// the bytes they write on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dosfile.h"
#include "platform/dos/filetesthooks.h"
#include "platform/dos/hostfile.h"
#include "platform/dos/win32/win32file.h"

namespace {

const bool binaryoutput = (_setmode(1, _O_BINARY), _setmode(2, _O_BINARY), true);

// The lock's byte lies far past any data: Win32 locks bar reads and writes of
// what they cover, so it covers nothing a reader needs and works as flock's
// advisory lock does.
constexpr DWORD LOCK_OFFSET_HIGH = 0x7fffffff;

int lasterror() { return win32doscode(GetLastError()); }

bool seekto(HANDLE h, std::uint64_t position) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

bool position(HANDLE h, std::uint64_t& at) {
    LARGE_INTEGER zero{}, now{};
    if (!SetFilePointerEx(h, zero, &now, FILE_CURRENT)) return false;
    at = static_cast<std::uint64_t>(now.QuadPart);
    return true;
}

bool diskfull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

}  // namespace

std::wstring widepath(const std::string& path) {
    int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

int win32doscode(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return DOS_FILE_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_DRIVE: return DOS_PATH_NOT_FOUND;
        case ERROR_TOO_MANY_OPEN_FILES: return DOS_TOO_MANY_OPEN_FILES;
        case ERROR_INVALID_HANDLE: return DOS_INVALID_HANDLE;
        case ERROR_NOT_SAME_DEVICE: return DOS_NOT_SAME_DEVICE;
        case ERROR_WRITE_PROTECT: return DOS_WRITE_PROTECTED;
        case ERROR_WRITE_FAULT: return DOS_WRITE_FAULT;
        case ERROR_LOCK_VIOLATION: return DOS_LOCK_VIOLATION;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return DOS_DISK_FULL;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return DOS_FILE_EXISTS;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION: return DOS_NOT_PERMITTED;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE: return DOS_GENERAL_FAILURE;
        default: return DOS_ACCESS_DENIED;
    }
}

FileHandle openshared(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
    HANDLE h = CreateFileW(widepath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return NOFILE;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | (access & GENERIC_WRITE ? 0 : _O_RDONLY));
    if (fd < 0) {
        CloseHandle(h);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return NOFILE;
    }
    return fd;
}

void ignorefilesizesignal() {}

bool writeprotected(const struct stat& st) { return (st.st_mode & _S_IWRITE) == 0; }

namespace {
int stepsleft = 0;
}

void filestopafter(int steps) { stepsleft = steps; }

// The twin of SIGKILL: the process ends at once, its handles closed by the system.
void filestep() {
    if (stepsleft > 0 && --stepsleft == 0) TerminateProcess(GetCurrentProcess(), 128 + 9);
}

int fileopen(std::string_view dospath, OpenMode mode, FileHandle& handle) {
    (void)binaryoutput;
    std::string path = resolvepath(dospath);
    // The read-only attribute refuses writing as DOS refuses it, also where
    // the host would allow it (Wine run by root).
    DWORD attributes = GetFileAttributesW(widepath(path).c_str());
    bool readonly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (mode == OpenMode::readwrite && readonly) {
        handle = NOFILE;
        return DOS_ACCESS_DENIED;
    }
    DWORD access = mode == OpenMode::read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // A folder opens only with backup semantics: without, it is refused as DOS refuses it.
    handle = openshared(path, access, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    return handle == NOFILE ? lasterror() : DOS_OK;
}

int filecreate(std::string_view dospath, FileHandle& handle) {
    std::string path = resolvepath(dospath);
    DWORD attributes = GetFileAttributesW(widepath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        handle = NOFILE;
        return DOS_ACCESS_DENIED;
    }
    // Opened, then cut: CREATE_ALWAYS would refuse a hidden or system file.
    handle = openshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (handle == NOFILE) return lasterror();
    if (!SetEndOfFile(oshandle(handle))) {
        int code = lasterror();
        _close(handle);
        handle = NOFILE;
        return code;
    }
    return DOS_OK;
}

int fileread(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    got = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (got < count) {
        DWORD n = 0;
        if (!ReadFile(oshandle(handle), bytes + got, count - got, &n, nullptr)) {
            DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer has gone: the end
            return win32doscode(error);
        }
        if (n == 0) break;
        got += n;
    }
    return DOS_OK;
}

int filewrite(FileHandle handle, const void* buffer, std::uint32_t count, std::uint32_t& put) {
    put = 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (put < count) {
        DWORD n = 0;
        if (!WriteFile(oshandle(handle), bytes + put, count - put, &n, nullptr)) {
            DWORD error = GetLastError();
            if (diskfull(error)) return DOS_OK;
            return win32doscode(error);
        }
        if (n == 0) break;
        put += n;
        filestep();
    }
    return DOS_OK;
}

int fileseek(FileHandle handle, std::uint64_t at) {
    if (at > static_cast<std::uint64_t>(INT64_MAX)) return DOS_GENERAL_FAILURE;
    return seekto(oshandle(handle), at) ? DOS_OK : lasterror();
}

int filetell(FileHandle handle, std::uint64_t& at) { return position(oshandle(handle), at) ? DOS_OK : lasterror(); }

int filelength(FileHandle handle, std::uint64_t& length) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(oshandle(handle), &size)) return lasterror();
    length = static_cast<std::uint64_t>(size.QuadPart);
    return DOS_OK;
}

int filetruncate(FileHandle handle) {
    if (!SetEndOfFile(oshandle(handle))) return lasterror();
    filestep();
    return DOS_OK;
}

int fileclose(FileHandle handle) { return _close(handle) == 0 ? DOS_OK : DOS_INVALID_HANDLE; }

// Win32 packs the DOS stamp itself, in local time; before 1980 it refuses.
int filestamp(FileHandle handle, std::uint32_t& stamp) {
    stamp = 0;
    FILETIME written, local;
    if (!GetFileTime(oshandle(handle), nullptr, nullptr, &written)) return lasterror();
    WORD date = 0, time = 0;
    if (FileTimeToLocalFileTime(&written, &local) && FileTimeToDosDateTime(&local, &date, &time))
        stamp = static_cast<std::uint32_t>(time) | static_cast<std::uint32_t>(date) << 16;
    return DOS_OK;
}

// The file index, unique on its volume. The volume is left out: Wine no
// longer tells it for a handle whose file was renamed (and its creation time
// moves with each change), so two volumes' files of one index would compare
// equal, which none of the callers' checks (is this the library itself?)
// meets in practice.
int fileid(FileHandle handle, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(oshandle(handle), &info)) return lasterror();
    id = {0, static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return DOS_OK;
}

int pathid(std::string_view dospath, FileId& id) {
    FileHandle handle = openshared(resolvepath(dospath), 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == NOFILE) return lasterror();
    int code = fileid(handle, id);
    _close(handle);
    return code;
}

int fileinfo(FileHandle handle, FileInfo& info) {
    const HANDLE h = oshandle(handle);
    switch (GetFileType(h)) {
        case FILE_TYPE_DISK: break;
        case FILE_TYPE_PIPE: info = FileInfo{FileNature::stream, 0, {}}; return DOS_OK;
        case FILE_TYPE_CHAR: info = FileInfo{FileNature::device, 0, {}}; return DOS_OK;
        default: return lasterror();
    }
    BY_HANDLE_FILE_INFORMATION about;
    if (!GetFileInformationByHandle(h, &about)) return lasterror();
    info.nature = about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileNature::folder : FileNature::regular;
    info.length = static_cast<std::uint64_t>(about.nFileSizeHigh) << 32 | about.nFileSizeLow;
    info.id = {0, static_cast<std::uint64_t>(about.nFileIndexHigh) << 32 | about.nFileIndexLow};
    return DOS_OK;
}

bool isfolder(std::string_view dospath) {
    const DWORD attributes = GetFileAttributesW(widepath(resolvepath(dospath)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int fileremove(const std::string& hostpath) {
    return DeleteFileW(widepath(hostpath).c_str()) ? DOS_OK : lasterror();
}

namespace {

constexpr std::size_t COPY_BUFFER_BYTES = 1 << 20;
unsigned char copybuffer[COPY_BUFFER_BYTES];

// Reads or writes at an offset (the file's position is put back by the caller).
bool transfer(HANDLE h, bool writing, std::uint64_t at, void* bytes, DWORD count, DWORD& done, bool sequential) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    OVERLAPPED* where = sequential ? nullptr : &place;
    return writing ? WriteFile(h, bytes, count, &done, where) != 0 : ReadFile(h, bytes, count, &done, where) != 0;
}

}  // namespace

int filecopy(FileHandle source, std::uint64_t from, FileHandle target, std::uint64_t to, std::uint64_t count,
             std::uint64_t& copied, FileCopyEnd& end) {
    copied = 0;
    end = FileCopyEnd::complete;
    constexpr std::uint64_t LIMIT = static_cast<std::uint64_t>(INT64_MAX);
    if (from > LIMIT - count || to > LIMIT - count) return DOS_GENERAL_FAILURE;
    HANDLE in = oshandle(source), out = oshandle(target);
    bool sequential = GetFileType(out) != FILE_TYPE_DISK;
    // Win32 reads and writes at an offset move the position: both are put back.
    std::uint64_t inat = 0, outat = 0;
    position(in, inat);
    if (!sequential) position(out, outat);
    int code = DOS_OK;
    while (copied < count && code == DOS_OK) {
        std::uint64_t left = count - copied;
        DWORD want = static_cast<DWORD>(COPY_BUFFER_BYTES - (to + copied) % COPY_BUFFER_BYTES);
        if (want > left) want = static_cast<DWORD>(left);
        DWORD got = 0;
        if (!transfer(in, false, from + copied, copybuffer, want, got, false) && GetLastError() != ERROR_HANDLE_EOF) {
            code = lasterror();
            break;
        }
        if (got == 0) {
            end = FileCopyEnd::sourceended;
            break;
        }
        DWORD put = 0;
        while (put < got) {
            DWORD n = 0;
            if (!transfer(out, true, to + copied + put, copybuffer + put, got - put, n, sequential) || n == 0) {
                DWORD error = n == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
                if (diskfull(error)) end = FileCopyEnd::targetfull;
                else code = win32doscode(error);
                break;
            }
            put += n;
            filestep();
        }
        copied += put;
        if (end == FileCopyEnd::targetfull) break;
    }
    seekto(in, inat);
    if (!sequential) seekto(out, outat);
    return code;
}

int filereserve(int handle, std::uint64_t length, int* room) {
    *room = 1;
    if (length == 0 || length > static_cast<std::uint64_t>(INT64_MAX)) return DOS_OK;
    FILE_ALLOCATION_INFO info;
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFileInformationByHandle(oshandle(handle), FileAllocationInfo, &info, sizeof info)) {
        DWORD error = GetLastError();
        if (diskfull(error)) *room = 0;
        else if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
                 error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED)
            return win32doscode(error);
    }
    return DOS_OK;
}

// Win32 has no sync_file_range: the system writes behind on its own, and the
// flush at the end (FlushFileBuffers) waits for all of it.
int filewritebehind(int, std::uint64_t, std::uint64_t) { return DOS_OK; }

int filelock(int handle, int exclusive, int wait) {
    OVERLAPPED place{};
    place.OffsetHigh = LOCK_OFFSET_HIGH;
    DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (LockFileEx(oshandle(handle), flags, 0, 1, 0, &place)) return DOS_OK;
    DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? DOS_LOCK_VIOLATION : win32doscode(error);
}
