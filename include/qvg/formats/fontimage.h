#pragma once
// A font file (.vgf) held whole in memory, as the text output takes it. The
// text output reads it only through accessors that never look outside
// [data, data + length).
#include "qvg/platform/capi.h"

typedef struct FontImage {
    const uint8_t* data;
    size_t length;
} FontImage;

#ifdef __cplusplus
#include <vector>

inline FontImage fontimage(const std::vector<std::uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }
#endif
