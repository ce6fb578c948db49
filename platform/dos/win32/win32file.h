#pragma once
// Win32 helpers shared by the file layer's Windows sources (not for callers).
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/dos/filehandle.h"

// UTF-8 (the program's own strings) to the UTF-16 of the wide Win32 calls.
std::wstring widepath(const std::string& path);
// The DOS code for a Win32 error: Win32's codes are DOS's own, with a few later
// names for the same failures.
int win32doscode(DWORD error);
// The Win32 handle under a C run-time descriptor.
inline HANDLE oshandle(FileHandle handle) { return reinterpret_cast<HANDLE>(_get_osfhandle(handle)); }
// Opens path with Win32 sharing as POSIX has it (others may read, write,
// rename and delete it meanwhile) and gives its run-time descriptor, or NOFILE
// with the Win32 error left for GetLastError.
FileHandle openshared(const std::string& path, DWORD access, DWORD disposition, DWORD flags);
