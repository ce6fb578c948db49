#pragma once
// One drawing function per kind of file, behind renderpicture. Each fills
// picture (at scale 1) or returns false with a one-line reason.
#include <string>
#include <vector>

#include "qvg/render/render.h"

bool rendersprites(const RenderRequest& request, Picture& picture, std::string& error);
bool renderfont(const RenderRequest& request, Picture& picture, std::string& error);
bool renderblock(const RenderRequest& request, Picture& picture, std::string& error);
bool renderpalette(const RenderRequest& request, Picture& picture, std::string& error);
bool rendercel(const RenderRequest& request, Picture& picture, std::string& error);
bool rendersound(const RenderRequest& request, Picture& picture, std::string& error);
// What `qvg info` says of a sound file.
void soundfacts(std::vector<std::string>& lines, const std::uint8_t* bytes, std::size_t length);
// A module's or song's first seconds as a waveform, and what `qvg info` says of it.
bool rendermusic(const RenderRequest& request, Picture& picture, std::string& error);
void musicfacts(std::vector<std::string>& lines, const std::uint8_t* bytes, std::size_t length, std::string_view name);
bool musicknown(const std::uint8_t* bytes, std::size_t length, std::string_view name);

// A picture of width x height in colour 0; false (error set) when too large.
bool newpicture(Picture& picture, int width, int height, std::string& error);
// The palette entry drawn brightest (largest red + green + blue), the lowest
// index of equals: the colour of labels.
std::uint8_t brightestcolour(const Palette& palette);
