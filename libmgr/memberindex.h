#pragma once
// The members of the open library, read by one walk when it is opened and
// kept up to date by every add and removal, so that no command walks the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dosfile.h"

struct IndexedMember {
    std::string name;  // unscrambled, upper case
    std::uint16_t status = 0;
    std::uint32_t size = 0;
    std::uint64_t entryposition = 0;
    std::uint64_t dataposition() const;
    std::uint64_t nextposition() const;
};

struct MemberIndex {
    std::vector<IndexedMember> entries;                   // in file order
    std::unordered_map<std::string, std::size_t> first;  // name -> position of its first member
};

constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

void indexclear(MemberIndex& index);
// Takes a member that follows the last one; the first of equal names stays the one found.
void indexappend(MemberIndex& index, const std::string& name, std::uint16_t status, std::uint32_t size,
                 std::uint64_t entryposition);
// Where in entries the first member of that name is, or NOT_FOUND.
std::size_t indexfind(const MemberIndex& index, const std::string& name);
// Drops the entries at these positions (rising, each once) in one sweep;
// every later member moves down by the entries and data before it.
void indexremove(MemberIndex& index, const std::vector<std::size_t>& gone);
// Where the walk ends: after the last member's data, or 21 without members.
std::uint64_t indexend(const MemberIndex& index);

// The walk at open. Returns a DOS error code.
int indexlibrary(FileHandle library, std::int32_t seed, MemberIndex& index);
