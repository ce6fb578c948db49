#pragma once
// The far heap: allocation with a measure of the memory still free.
//
// The free memory is what the host can still give (its available memory, and
// the cgroup's where one limits the process), capped by a limit that a program
// or a test may set on the bytes held at once through this heap.
#include <cstdint>

// Null when the request exceeds the memory still free or the host refuses it.
void* heapalloc(std::uint32_t size);
void heapfree(void* block);  // null is ignored

std::uint32_t heapleft();     // memory still free, at most 4294967295
std::uint64_t heapinuse();    // bytes now held through heapalloc
void heapsetlimit(std::uint64_t bytes);  // cap on the bytes held at once
void heapclearlimit();
