/*
 * Keeps the member list in file order beside a map from name to first position, so lookups need no
 * scan. Opening fills both through indexappend; indexremove then has to correct slots, file
 * positions and map together, because later entries move.
 */
#include "libmgr/memberindex.h"

#include "formats/library.h"

using namespace qvg::formats;
using namespace qvg::platform;

std::uint64_t IndexedMember::dataposition() const { return entryposition + MEMBER_ENTRY_BYTES; }
std::uint64_t IndexedMember::nextposition() const { return dataposition() + size; }

void indexclear(MemberIndex& index) {
    index.entries.clear();
    index.first.clear();
}

void indexappend(MemberIndex& index, const std::string& name, std::uint16_t status, std::uint32_t size,
                 std::uint64_t entryposition) {
    // Runs before the push, while the size is still the new member's slot; emplace leaves an
    // existing name alone.
    index.first.emplace(name, index.entries.size());
    index.entries.push_back({name, status, size, entryposition});
}

std::size_t indexfind(const MemberIndex& index, const std::string& name) {
    auto found = index.first.find(name);
    return found == index.first.end() ? NOT_FOUND : found->second;
}

void indexremove(MemberIndex& index, const std::vector<std::size_t>& gone) {
    if (gone.empty()) return;
    std::size_t kept = gone.front();
    std::uint64_t shift = 0;
    auto next = gone.begin();
    // With gone {1, 3} of five entries, entry 2 moves to slot 1 and entry 4 to slot 2, its
    // position lowered by the bytes of both removed members.
    for (std::size_t at = gone.front(); at < index.entries.size(); ++at) {
        IndexedMember& member = index.entries[at];
        if (next != gone.end() && *next == at) {
            shift += member.nextposition() - member.entryposition;
            ++next;
            continue;
        }
        member.entryposition -= shift;
        // Skips moving an entry onto itself.
        if (kept != at) index.entries[kept] = std::move(member);
        ++kept;
    }
    index.entries.resize(kept);
    index.first.clear();
    for (std::size_t at = 0; at < index.entries.size(); ++at) index.first.emplace(index.entries[at].name, at);
}

std::uint64_t indexend(const MemberIndex& index) {
    return index.entries.empty() ? LIBRARY_HEADER_BYTES : index.entries.back().nextposition();
}

int indexlibrary(FileHandle library, std::int32_t seed, MemberIndex& index) {
    indexclear(index);
    // An error does not clear members already appended.
    return walkmembers(library, seed, [&](const MemberInfo& member) {
        indexappend(index, member.name, member.entry.status, member.entry.size, member.entryposition);
        return true;
    });
}
