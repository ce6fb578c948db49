#pragma once
// The far heap: allocation with a measure of the memory still free.
//
// The free memory is what the host can still give (its available memory, and
// the cgroup's where one limits the process), capped by a limit that a program
// or a test may set on the bytes held at once through this heap.
#include "qvg/platform/capi.h"

QVG_BEGIN_C

// Null when the request exceeds the memory still free or the host refuses it.
QVG_API void* heapalloc(uint32_t size);
QVG_API void heapfree(void* block);  // null is ignored

QVG_API uint32_t heapleft(void);     // memory still free, at most 4294967295
QVG_API uint64_t heapinuse(void);    // bytes now held through heapalloc
QVG_API void heapsetlimit(uint64_t bytes);  // cap on the bytes held at once
QVG_API void heapclearlimit(void);

QVG_END_C
