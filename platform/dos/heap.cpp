// The far heap over malloc, with a byte count for every block.
#include "qvg/platform/dos/heap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/monotonic.h"

using namespace qvg::platform;

namespace qvg::platform {

namespace {

// Each block carries its size in front, so that freeing it can count it back.
constexpr std::size_t HEADER = 16;

std::uint64_t inuse = 0;
std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();

// A number from a small system file: the value after the key (or the first
// value when key is empty), times scale. False when it is not there.
bool readsystemvalue(const char* path, const char* key, std::uint64_t scale, std::uint64_t& value) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    std::size_t keylen = std::strlen(key);
    while (!found && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, keylen) != 0) continue;
        char* end = nullptr;
        unsigned long long v = std::strtoull(line + keylen, &end, 10);
        if (end != line + keylen) {
            value = v * scale;
            found = true;
        }
    }
    std::fclose(f);
    return found;
}

std::uint64_t readhostavailable() {
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t v = 0;
    if (readsystemvalue("/proc/meminfo", "MemAvailable:", 1024, v)) available = v;
    std::uint64_t max = 0, current = 0;
    if (readsystemvalue("/sys/fs/cgroup/memory.max", "", 1, max) &&
        readsystemvalue("/sys/fs/cgroup/memory.current", "", 1, current))
        available = std::min(available, max > current ? max - current : 0);
    return available;
}

// The host's figure changes slowly; read it at most once per 20 ms, since a
// sprite file asks for it once per sprite.
std::uint64_t hostavailable() {
    static std::uint64_t cached = 0;
    static std::uint64_t readat = 0;
    static bool valid = false;
    std::uint64_t now = monotonicns();
    if (!valid || now - readat > 20'000'000) {
        cached = readhostavailable();
        readat = now;
        valid = true;
    }
    return cached;
}

std::uint64_t freebytes() {
    std::uint64_t left = limit > inuse ? limit - inuse : 0;
    return std::min(left, hostavailable());
}

}  // namespace

}  // namespace qvg::platform

void* heapalloc(std::uint32_t size) {
    if (size > freebytes()) return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(HEADER + size));
    if (!raw) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    inuse += size;
    return raw + HEADER;
}

void heapfree(void* block) {
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - HEADER;
    std::uint32_t size = 0;
    std::memcpy(&size, raw, sizeof size);
    inuse -= size;
    std::free(raw);
}

std::uint32_t heapleft() {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(freebytes(), std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t heapinuse() { return inuse; }

void heapsetlimit(std::uint64_t bytes) { limit = bytes; }

void heapclearlimit() { limit = std::numeric_limits<std::uint64_t>::max(); }
