#pragma once
// An open DOS file, as the toolkit's library reader holds it (libstream).
#include "qvg/platform/capi.h"

typedef int FileHandle;
QVG_CONSTANT(FileHandle, NOFILE, -1);
QVG_CONSTANT(FileHandle, STDOUT_HANDLE, 1);
