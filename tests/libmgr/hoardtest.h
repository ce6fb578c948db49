#pragma once
// Running HOARD in a temporary directory and building library bytes to compare with.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/cli.h"

struct Member {
    std::string name;
    std::string data;
    std::uint16_t status = 0;
};

// Header (mark 1 0, seed, scrambled password) and the members, as a library file holds them.
std::vector<std::uint8_t> librarybytes(std::int32_t seed, const std::string& password, const std::vector<Member>& members);
std::vector<std::uint8_t> tobytes(const std::string& text);
std::int32_t seedof(const std::vector<std::uint8_t>& library);

// HOARD run in dir with these arguments.
RunResult hoard(const TempDir& dir, const std::vector<std::string>& args, const RunOptions& options = {});
// Standard output without the banner and its two empty lines.
std::string afterbanner(const RunResult& run);
// The files in dir, sorted.
std::vector<std::string> filesin(const TempDir& dir);
