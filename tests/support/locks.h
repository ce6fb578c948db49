#pragma once
// The flock requests of other processes, as /proc/locks shows them: a test
// waits for a run to hold or to wait for a lock, never for a time.
#include <sys/types.h>

#include <string>

// How many flock requests on the file of that inode are granted (waiting
// false) or waiting (true).
int flocks(ino_t inode, bool waiting);
ino_t inodeof(const std::string& path);
