#pragma once
// What lets one header serve C and C++: the declarations C sees have C linkage
// and plain C types; C++ keeps its constants typed and its default arguments.
#include <stddef.h>
#include <stdint.h>

// The mark of the toolkit's API on each of its functions and variables: a
// shared toolkit exports these and keeps everything else hidden.
#if defined(_WIN32) || !defined(__GNUC__)
#define QVG_API
#else
#define QVG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define QVG_BEGIN_C extern "C" {
#define QVG_END_C }
// A typed constant in C++, an integer constant expression in C.
#define QVG_CONSTANT(type, name, value) constexpr type name = value
// A default argument or member initialiser that only C++ sees.
#define QVG_DEFAULT(value) = value
#else
#include <stdbool.h>
#define QVG_BEGIN_C
#define QVG_END_C
#define QVG_CONSTANT(type, name, value) enum { name = (value) }
#define QVG_DEFAULT(value)
#endif
