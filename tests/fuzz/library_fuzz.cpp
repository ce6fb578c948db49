// The library member reader on arbitrary library bytes, member names and
// passwords: the steps of a load in their order, without the fatal exits,
// libmembersize beside them, and lib2buf in the mode where loads return.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "qvg/platform/dos/heap.h"
#include "tests/fuzz/scratchfile.h"
#include "qvg/toolkit/library.h"

using namespace qvg::platform;

namespace {

// A length byte, then that many bytes (at most max); the rest stays in data.
std::string take(const std::uint8_t*& data, std::size_t& size, std::size_t max) {
    if (size == 0) return {};
    std::size_t length = std::min<std::size_t>(data[0] % (max + 1), size - 1);
    std::string text(reinterpret_cast<const char*>(data + 1), length);
    data += 1 + length;
    size -= 1 + length;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string name = take(data, size, 16);
    std::string password = take(data, size, 20);
    const std::string& path = scratchfile();
    FileHandle file = NOFILE;
    std::uint32_t put = 0;
    if (filecreate(path, file) != DOS_OK) std::abort();
    filewrite(file, data, static_cast<std::uint32_t>(size), put);
    fileclose(file);

    setlibfile(path.c_str());
    setlibpassword(password.c_str());
    if (fileopen(getlibfile(), OpenMode::read, libstream) != DOS_OK) std::abort();
    readlibheader();
    bool found = findlibmember(name.c_str());
    bool opens = found && checklibpassword();
    if (opens && libmemberlength <= LIB2BUF_MAX_BYTES) {
        std::vector<std::uint8_t> buffer(libmemberlength + 1);
        std::uint32_t got = readlibmember(buffer.data(), libmemberlength + 1);
        if (got > libmemberlength || libmemberposition + got > size) std::abort();
    }
    closelibstream();

    // Asking first agrees with the steps of the load: the size of a member
    // that is found, opens, and lies whole in the file; -1 for anything else.
    std::int64_t whole = opens && libmemberposition + libmemberlength <= size ? std::int64_t{libmemberlength} : -1;
    if (libmembersize(name.c_str()) != whole) std::abort();

    // A load that returns agrees too: the member's bytes, or null with a reason.
    setloadfailure(LOAD_RETURNS);
    std::uint32_t length = 0;
    std::uint8_t* bytes = lib2buf(name.c_str(), &length);
    bool fits = whole >= 0 && whole <= LIB2BUF_MAX_BYTES;
    if ((bytes != nullptr) != fits || (bytes ? loaderrorcode() != LOAD_OK : loaderrorcode() == LOAD_OK)) std::abort();
    if (bytes && !std::equal(bytes, bytes + length, data + libmemberposition)) std::abort();
    heapfree(bytes);
    setloadfailure(LOAD_EXITS);
    return 0;
}
