#include "libmgr/memberindex.h"

#include <algorithm>

#include "formats/library.h"

std::uint64_t IndexedMember::dataposition() const { return entryposition + MEMBER_ENTRY_BYTES; }
std::uint64_t IndexedMember::nextposition() const { return dataposition() + size; }

void indexclear(MemberIndex& index) {
    index.entries.clear();
    index.firstid.clear();
    index.nextid = 0;
}

void indexappend(MemberIndex& index, const std::string& name, std::uint16_t status, std::uint32_t size,
                 std::uint64_t entryposition) {
    std::uint64_t id = index.nextid++;
    index.entries.push_back({name, status, size, entryposition, id});
    index.firstid.emplace(name, id);
}

namespace {

std::size_t positionofid(const MemberIndex& index, std::uint64_t id) {
    auto it = std::lower_bound(index.entries.begin(), index.entries.end(), id,
                               [](const IndexedMember& m, std::uint64_t wanted) { return m.id < wanted; });
    return static_cast<std::size_t>(it - index.entries.begin());
}

}  // namespace

std::size_t indexfind(const MemberIndex& index, const std::string& name) {
    auto found = index.firstid.find(name);
    return found == index.firstid.end() ? NOT_FOUND : positionofid(index, found->second);
}

void indexremove(MemberIndex& index, std::size_t at) {
    const IndexedMember removed = index.entries[at];
    index.entries.erase(index.entries.begin() + static_cast<std::ptrdiff_t>(at));
    std::uint64_t gap = removed.nextposition() - removed.entryposition;
    for (std::size_t i = at; i < index.entries.size(); ++i) index.entries[i].entryposition -= gap;

    auto first = index.firstid.find(removed.name);
    if (first == index.firstid.end() || first->second != removed.id) return;
    auto next = std::find_if(index.entries.begin() + static_cast<std::ptrdiff_t>(at), index.entries.end(),
                             [&](const IndexedMember& m) { return m.name == removed.name; });
    if (next == index.entries.end()) index.firstid.erase(first);
    else first->second = next->id;
}

std::uint64_t indexend(const MemberIndex& index) {
    return index.entries.empty() ? LIBRARY_HEADER_BYTES : index.entries.back().nextposition();
}

int indexlibrary(FileHandle library, std::int32_t seed, MemberIndex& index) {
    indexclear(index);
    return walkmembers(library, seed, [&](const MemberInfo& member) {
        indexappend(index, member.name, member.entry.status, member.entry.size, member.entryposition);
        return true;
    });
}
