/*
 * Builds the library files that tests start from and expect, runs HOARD and trims its output for
 * comparison. librarybytes encodes the header and then each member, using one seed to scramble
 * both password and names, so a test must know the seed to get equal bytes. For a library that
 * HOARD created, seedof reads it back first.
 */
#include "tests/libmgr/hoardtest.h"

#include <algorithm>
#include <filesystem>

#include "formats/bytes.h"
#include "formats/library.h"

using namespace qvg::formats;
using namespace qvg::platform;

std::vector<std::uint8_t> librarybytes(std::int32_t seed, const std::string& password, const std::vector<Member>& members) {
    LibraryHeader header;
    header.seed = seed;
    scramblepassword(header.password, password, seed);
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    std::vector<std::uint8_t> bytes(raw, raw + sizeof raw);
    for (const Member& m : members) {
        MemberEntry entry;
        scramblename(entry, m.name, seed);
        entry.status = m.status;
        entry.size = static_cast<std::uint32_t>(m.data.size());
        std::uint8_t rawentry[MEMBER_ENTRY_BYTES];
        encodeentry(entry, rawentry);
        bytes.insert(bytes.end(), rawentry, rawentry + sizeof rawentry);
        bytes.insert(bytes.end(), m.data.begin(), m.data.end());
    }
    return bytes;
}

std::vector<std::uint8_t> tobytes(const std::string& text) { return {text.begin(), text.end()}; }

std::int32_t seedof(const std::vector<std::uint8_t>& library) {
    // The seed follows the two mark bytes, at offsets 2 to 5; a library shorter than 6 bytes gives
    // 0.
    return library.size() < 6 ? 0 : static_cast<std::int32_t>(getle32(library.data() + 2));
}

RunResult hoard(const TempDir& dir, const std::vector<std::string>& args, const RunOptions& options) {
    RunOptions in = options;
    in.cwd = dir.path();
    return runprogram(HOARD_PATH, args, in);
}

std::string afterbanner(const RunResult& run) {
    const std::string banner = "\nHOARD 1.0  Library manager for QVG toolkit data files\n\n";
    // Output without the banner is marked, so that it cannot pass for trimmed text.
    return run.out.starts_with(banner) ? run.out.substr(banner.size()) : "(no banner)" + run.out;
}

std::vector<std::string> filesin(const TempDir& dir) {
    std::vector<std::string> names;
    // directory_iterator gives no fixed order, hence the sort. Folders are listed too, but not
    // entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
