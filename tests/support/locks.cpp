/*
 * Counts the flock entries in /proc/locks for one inode, which inodeof takes from a path, giving 0
 * when stat fails.
 */
#include "tests/support/locks.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

int flocks(ino_t inode, bool waiting) {
    std::ifstream locks("/proc/locks");
    std::string line, end = ":";
    end += std::to_string(inode);
    int count = 0;
    while (std::getline(locks, line)) {
        if (line.find(" FLOCK ") == std::string::npos || (line.find(" -> ") != std::string::npos) != waiting) continue;
        std::istringstream words(line);
        // The leading colon in end keeps inode 56 from matching a word such as 08:01:156.
        for (std::string word; words >> word;)
            if (word.ends_with(end) && std::count(word.begin(), word.end(), ':') == 2) ++count;
    }
    return count;
}

ino_t inodeof(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
