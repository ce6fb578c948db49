#include "toolkit/savefile.h"

#include <string>

#include "platform/dosfile.h"

bool savebytes(const char* filename, const std::vector<std::uint8_t>& bytes) {
    if (!filename) return false;
    FileHandle handle = NOFILE;
    std::string temppath;
    if (filecreatetemp(filename, handle, temppath) != DOS_OK) return false;
    std::uint32_t put = 0;
    bool written = filewrite(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), put) == DOS_OK &&
                   put == bytes.size();
    bool closed = fileclose(handle) == DOS_OK;
    if (written && closed && filereplace(temppath, filename) == DOS_OK) return true;
    fileremove(temppath);
    return false;
}
