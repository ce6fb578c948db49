// Replace-by-rename on Windows. The new contents go to a hidden file of a
// random name beside the target, marked for deletion while it is written, so
// that a killed program leaves nothing behind (the twin of Linux's unnamed
// O_TMPFILE file); the commit clears the mark, flushes the file
// (FlushFileBuffers) when it replaces one and renames it into place with
// MoveFileExW, written through, keeping the old file's attributes.
// (ReplaceFileW opens the new file again by name, which a file held open as
// this one is refuses.) Windows has no folder flush: the write-through rename
// stands in for it. A group moves each old file to a backup name (the twin of
// renameat2's exchange) until all are in place, so that a failure puts every
// old file back.
#define _CRT_RAND_S  // rand_s: random names from the system's generator
#include <cstdlib>

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"
#include "platform/dos/win32/win32file.h"

namespace {

constexpr char TEMP_PREFIX[] = ".partial-";
constexpr int GROUP_MAX = 8;

std::string folderof(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A fresh random name beside path (.partial-xxxxxx).
bool tempname(const std::string& path, char* out, std::size_t size) {
    std::string name = folderof(path) + TEMP_PREFIX;
    for (int i = 0; i < 6; ++i) {
        unsigned int r = 0;
        if (rand_s(&r) != 0) return false;
        name += "abcdefghijklmnopqrstuvwxyz0123456789"[r % 36];
    }
    if (name.size() >= size) return false;
    std::snprintf(out, size, "%s", name.c_str());
    return true;
}

bool markdeleted(FileHandle handle, bool deleted) {
    FILE_DISPOSITION_INFO info;
    info.DeleteFile = deleted;
    return SetFileInformationByHandle(oshandle(handle), FileDispositionInfo, &info, sizeof info) != 0;
}

DWORD attributesof(const char* path) { return GetFileAttributesW(widepath(path).c_str()); }

bool present(const char* path) { return attributesof(path) != INVALID_FILE_ATTRIBUTES; }

// A folder or a read-only file is never replaced: renaming over it would get round its attribute.
bool mustkeep(const char* path) {
    DWORD a = attributesof(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

int fail(FileReplacement* r, int code) {
    filereplaceabandon(r);
    return code;
}

// A device (CON, NUL, a pipe) is written in place with the complete contents.
int writeinplace(FileReplacement* r) {
    FileHandle node = openshared(r->name, GENERIC_WRITE, OPEN_EXISTING, 0);
    if (node == NOFILE) return win32doscode(GetLastError());
    std::uint64_t length = 0, copied = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    int code = filelength(r->handle, length);
    if (code == DOS_OK) code = filecopy(r->handle, 0, node, 0, length, copied, end);
    if (code == DOS_OK && end != FileCopyEnd::complete) code = DOS_WRITE_FAULT;
    fileclose(node);
    return code;
}

// The finished file in its target's place, with the old file's attributes;
// the old one, when backup is given, moved to that name first. True when the
// name leads to the new file.
bool place(FileReplacement* r, const char* backup, DWORD& error) {
    std::wstring target = widepath(r->name), temp = widepath(r->temp);
    DWORD old = GetFileAttributesW(target.c_str());
    bool replacing = old != INVALID_FILE_ATTRIBUTES;
    DWORD kept = replacing ? old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE) : 0;
    SetFileAttributesW(temp.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    if (replacing && backup && !MoveFileExW(target.c_str(), widepath(backup).c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        return false;
    }
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing && !backup ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(temp.c_str(), target.c_str(), flags)) return true;
    error = GetLastError();
    if (replacing && backup) MoveFileExW(widepath(backup).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

// The contents on the disk and the deletion mark cleared, ready to take the name.
int finish(FileReplacement* r, bool flush) {
    if (flush) {
        if (!FlushFileBuffers(oshandle(r->handle))) return win32doscode(GetLastError());
        filestep();
    }
    if (r->unnamed) {
        if (!markdeleted(r->handle, false)) return win32doscode(GetLastError());
        r->unnamed = 0;
    }
    return DOS_OK;
}

}  // namespace

int filereplacebegin(const char* dospath, FileReplacement* r) {
    *r = FileReplacement{};
    r->handle = r->directory = NOFILE;
    if (!dospath || !*dospath) return DOS_PATH_NOT_FOUND;
    std::string target = resolvepath(dospath);
    if (target.size() >= sizeof r->name) return DOS_PATH_NOT_FOUND;
    std::snprintf(r->name, sizeof r->name, "%s", target.c_str());
    DWORD attributes = attributesof(r->name);
    r->existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (!r->existed) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            // A device has no attributes to give: it is written in place.
            FileHandle probe = openshared(r->name, GENERIC_WRITE, OPEN_EXISTING, 0);
            if (probe == NOFILE) return win32doscode(error);
            bool device = GetFileType(oshandle(probe)) != FILE_TYPE_DISK;
            fileclose(probe);
            if (!device) return win32doscode(error);
            r->existed = r->inplace = 1;
        }
    }
    if (r->existed && !r->inplace && mustkeep(r->name)) return DOS_ACCESS_DENIED;
    for (int tries = 0; tries < 100 && r->handle == NOFILE; ++tries) {
        if (!tempname(r->name, r->temp, sizeof r->temp)) return fail(r, DOS_PATH_NOT_FOUND);
        r->handle = openshared(r->temp, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
        if (r->handle == NOFILE && GetLastError() != ERROR_FILE_EXISTS) {
            int code = win32doscode(GetLastError());
            r->temp[0] = '\0';
            return fail(r, code);
        }
    }
    if (r->handle == NOFILE) return fail(r, DOS_ACCESS_DENIED);
    // Gone with the last handle, should the program end before the commit.
    r->unnamed = markdeleted(r->handle, true);
    return DOS_OK;
}

int filereplacecommit(FileReplacement* r, int onlyifabsent) {
    if (r->inplace) {
        int code = writeinplace(r);
        if (code != DOS_OK) return code;
        r->placed = 1;
        return DOS_OK;
    }
    bool there = present(r->name);
    if (there && onlyifabsent) return DOS_FILE_EXISTS;
    if (there && mustkeep(r->name)) return DOS_ACCESS_DENIED;
    int code = finish(r, there);
    if (code != DOS_OK) return code;
    DWORD error = ERROR_SUCCESS;
    bool placed = place(r, nullptr, error);
    // A file that took the name meanwhile: refused, or replaced as one that was there.
    if (!placed && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
        if (onlyifabsent) return DOS_FILE_EXISTS;
        if (mustkeep(r->name)) return DOS_ACCESS_DENIED;
        if ((code = finish(r, true)) != DOS_OK) return code;
        placed = place(r, nullptr, error);
    }
    // Windows renames over no file that is open, as the old library is while
    // its rewrite takes its place: the old file moves aside first (an open
    // file may be renamed) and is deleted, gone once its last handle closes.
    char aside[sizeof r->temp] = {};
    if (!placed && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && present(r->name) &&
        tempname(r->name, aside, sizeof aside) && place(r, aside, error)) {
        placed = true;
        DeleteFileW(widepath(aside).c_str());
    }
    if (!placed) {
        SetFileAttributesW(widepath(r->temp).c_str(), FILE_ATTRIBUTE_HIDDEN);
        return win32doscode(error);
    }
    r->temp[0] = '\0';
    r->placed = 1;
    filestep();
    return DOS_OK;
}

int filereplacecommitgroup(FileReplacement* const* group, int count) {
    char backups[GROUP_MAX][sizeof group[0]->temp] = {};
    if (count > GROUP_MAX) return DOS_GENERAL_FAILURE;
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        if (r->inplace) continue;
        if (present(r->name) && mustkeep(r->name)) return DOS_ACCESS_DENIED;
        int code = finish(r, true);
        if (code != DOS_OK) return code;
    }
    int code = DOS_OK;
    int placed = 0;
    for (; placed < count && code == DOS_OK; ++placed) {
        FileReplacement* r = group[placed];
        if (r->inplace) continue;
        bool replacing = present(r->name);
        if (replacing && !tempname(r->name, backups[placed], sizeof backups[placed])) code = DOS_PATH_NOT_FOUND;
        DWORD error = ERROR_SUCCESS;
        if (code == DOS_OK && !place(r, replacing ? backups[placed] : nullptr, error)) code = win32doscode(error);
        if (code != DOS_OK) {
            backups[placed][0] = '\0';
            break;
        }
        filestep();
    }
    if (code != DOS_OK) {
        // Every old file back in its place; the new ones go back to their temporary names.
        for (int j = placed - 1; j >= 0; --j) {
            FileReplacement* r = group[j];
            if (r->inplace) continue;
            std::wstring target = widepath(r->name), temp = widepath(r->temp);
            MoveFileExW(target.c_str(), temp.c_str(), MOVEFILE_WRITE_THROUGH);
            if (backups[j][0]) MoveFileExW(widepath(backups[j]).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        for (int j = 0; j < count; ++j)
            if (!group[j]->inplace && group[j]->temp[0]) {
                DeleteFileW(widepath(group[j]->temp).c_str());
                group[j]->temp[0] = '\0';
            }
        return code;
    }
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        if (r->inplace) {
            int written = writeinplace(r);
            if (code == DOS_OK) code = written;
            continue;
        }
        r->placed = 1;
        r->temp[0] = '\0';
        if (backups[i][0] && !DeleteFileW(widepath(backups[i]).c_str()) && code == DOS_OK)
            code = win32doscode(GetLastError());
    }
    return code;
}

// A killed writer's temporary is marked to go when its handles close, so
// there is nothing of a dead writer's to tidy here.
void filereplacetidy(const char*) {}

void filereplaceabandon(FileReplacement* r) {
    if (r->handle != NOFILE) {
        // Still marked: the file goes with its handle.
        if (!r->unnamed && r->temp[0] && !r->placed) markdeleted(r->handle, true);
        fileclose(r->handle);
    }
    if (r->temp[0] && !r->placed) DeleteFileW(widepath(r->temp).c_str());
    r->handle = NOFILE;
    r->temp[0] = '\0';
}
