// The terminal key decoder over arbitrary bytes, fed in arbitrary pieces as a
// terminal's reads would bring them: every call must take bytes from what it
// was given (or none, asking for more) and give the same keys as decoding the
// whole at once.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/pc/keyboard/terminalkeys.h"

using namespace qvg::platform;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

std::vector<std::uint16_t> decode(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    std::vector<std::uint16_t> codes;
    std::size_t at = 0;
    std::size_t available = piece ? std::min(size, piece) : size;
    while (at < size) {
        std::uint16_t code = 0;
        const bool nomore = available == size;
        const std::size_t took = terminalkey(data + at, available - at, nomore, &code);
        require(took <= available - at);
        if (took == 0) {
            require(!nomore && available - at > 0);
            available = std::min(size, available + piece);
            continue;
        }
        at += took;
        if (code) codes.push_back(code);
        if (at == available && available < size) available = std::min(size, available + piece);
    }
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 8 + 1;
    const std::vector<std::uint16_t> whole = decode(data + 1, size - 1, 0);
    require(decode(data + 1, size - 1, piece) == whole);
    return 0;
}
