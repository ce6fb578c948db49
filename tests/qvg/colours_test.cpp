// From PNG colours to indices: kept, mapped to a palette, or quantised with
// colour 0 for the transparent pixels and for nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <cstdio>
#include <set>

#include "platform/pc/dacpixels.h"
#include "qvg/import/colours.h"
#include "qvg/import/fontgrid.h"
#include "qvg/import/nearestcolour.h"
#include "qvg/import/sharedpalette.h"

namespace {

PngPicture truecolour(int width, int height) {
    PngPicture png;
    png.width = width;
    png.height = height;
    png.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    return png;
}

// Many colours (more than 255 in 6 bits), alpha falling across the picture.
PngPicture gradient() {
    PngPicture png = truecolour(64, 48);
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            std::uint8_t* p = &png.pixels[4 * (y * png.width + x)];
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x * y) & 255);
            p[3] = static_cast<std::uint8_t>((x + y * 3) * 2 % 256);
        }
    return png;
}

TEST(Colours, QuantisedColourZeroExactlyWhereAlphaWasLow) {
    for (bool dither : {false, true}) {
        const PngPicture png = gradient();
        IndexedPicture picture;
        std::string problem;
        ColourOptions options;
        options.dither = dither;
        ASSERT_TRUE(indexpicture(png, options, picture, problem)) << problem;
        std::set<int> used;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            ASSERT_EQ(picture.pixels[i] == 0, png.pixels[4 * i + 3] < 128) << "pixel " << i;
            used.insert(picture.pixels[i]);
        }
        EXPECT_GT(used.size(), 100u);
        for (std::uint8_t v : picture.palette) ASSERT_LE(v, 63);
    }
}

TEST(Colours, FewColoursAreKeptExactlyInSixBits) {
    PngPicture png = truecolour(3, 1);
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 128, 255, 200};
    png.pixels.assign(pixels, pixels + sizeof pixels);
    png.pixels[11] = 255;
    IndexedPicture picture;
    std::string problem;
    ASSERT_TRUE(indexpicture(png, {}, picture, problem)) << problem;
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_EQ(picture.palette[3], 63);
    EXPECT_EQ(picture.palette[6], 0);
    EXPECT_EQ(picture.palette[7], 32);  // 128 in 6 bits, rounded
    EXPECT_EQ(picture.palette[8], 63);
}

TEST(Colours, IndexedKeepsIndicesAndRoundsItsPalette) {
    PngPicture png;
    png.width = 2;
    png.height = 1;
    png.indexed = true;
    png.pixels = {0, 200};
    png.colours = {255, 130, 2, 1, 2, 3};
    IndexedPicture picture;
    std::string problem;
    ASSERT_TRUE(indexpicture(png, {}, picture, problem));
    EXPECT_EQ(picture.pixels, png.pixels);
    EXPECT_EQ((std::vector<int>{picture.palette[0], picture.palette[1], picture.palette[2], picture.palette[3]}),
              (std::vector<int>{63, 32, 0, 0}));
    for (int v = 0; v < 64; ++v) ASSERT_EQ(sixbit(dac6to8(static_cast<std::uint8_t>(v))), v);
    png.alphas = {0, 255};  // tRNS with only colour 0 transparent: still kept
    ASSERT_TRUE(indexpicture(png, {}, picture, problem));
    EXPECT_EQ(picture.pixels, png.pixels);
    png.pixels = {1, 0};
    png.alphas = {255, 127};  // colour 1 transparent: colour 0 for it, a palette of the rest
    ASSERT_TRUE(indexpicture(png, {}, picture, problem));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(picture.palette[3], 63);
    // Without tRNS, index 0 shows through also when mapped to a palette or keyed.
    png.alphas.clear();
    png.pixels = {0, 1};
    Palette target;
    target.fill(63);  // white but for 1: black, the nearest to the picture's colour 1
    target[3] = target[4] = target[5] = 0;
    ColourOptions mapped;
    mapped.palette = &target;
    ASSERT_TRUE(indexpicture(png, mapped, picture, problem));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{0, 1}));
    ColourOptions keyed;
    keyed.keyed = true;
    keyed.key = {1, 2, 3};  // colour 1's
    ASSERT_TRUE(indexpicture(png, keyed, picture, problem));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{0, 0}));
}

TEST(Colours, PaletteOptionMapsToNearestColourAboveZero) {
    Palette palette{};
    palette[1] = 63;                              // 0: green, which no opaque pixel may take
    palette[3 * 5] = 63;                          // 5: red
    palette[3 * 9 + 2] = 40;                      // 9: darkish blue
    palette[3 * 200 + 0] = palette[3 * 200 + 1] = palette[3 * 200 + 2] = 1;  // 200: nearly black
    palette[3 * 201 + 1] = 50;                    // 201: the green nearest to colour 0's
    struct Row {
        std::uint8_t rgba[4];
        std::uint8_t index;
    };
    const Row rows[] = {
        {{250, 10, 0, 255}, 5},  {{0, 0, 170, 255}, 9},
        {{4, 4, 4, 255}, 200},   {{9, 9, 9, 100}, 0},      // transparent
        {{0, 255, 0, 255}, 201},                            // colour 0's own colour: the nearest other
        {{250, 10, 0, 128}, 5},  {{250, 10, 0, 127}, 0},    // alpha of half is opaque, below it is not
    };
    PngPicture png = truecolour(static_cast<int>(std::size(rows)), 1);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        std::copy(rows[i].rgba, rows[i].rgba + 4, png.pixels.begin() + static_cast<std::ptrdiff_t>(4 * i));
        expected.push_back(rows[i].index);
    }
    ColourOptions options;
    options.palette = &palette;
    IndexedPicture picture;
    std::string problem;
    ASSERT_TRUE(indexpicture(png, options, picture, problem));
    EXPECT_EQ(picture.pixels, expected);
    EXPECT_EQ(picture.palette, palette);
}

// A grid's set pixels in a true-colour picture: opaque (alpha at least half)
// and at least mid grey in luma (0.299 R + 0.587 G + 0.114 B).
TEST(Colours, GridPixelsAreSetFromMidGreyAndHalfAlpha) {
    struct Row {
        std::uint8_t rgba[4];
        std::uint8_t set;
    };
    const Row rows[] = {
        {{128, 128, 128, 255}, 1}, {{127, 127, 127, 255}, 0}, {{255, 255, 255, 128}, 1},
        {{255, 255, 255, 127}, 0}, {{255, 0, 0, 255}, 0},     {{0, 255, 0, 255}, 1},
    };
    PngPicture png = truecolour(static_cast<int>(std::size(rows)), 1);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        std::copy(rows[i].rgba, rows[i].rgba + 4, png.pixels.begin() + static_cast<std::ptrdiff_t>(4 * i));
        expected.push_back(rows[i].set);
    }
    EXPECT_EQ(setpixels(png), expected);
    png.indexed = true;  // an indexed one: every colour but 0
    png.pixels = {0, 1, 255, 0};
    png.width = 4;
    EXPECT_EQ(setpixels(png), (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

}  // namespace

namespace {

PngPicture readfile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    EXPECT_NE(file, nullptr) << path;
    std::vector<std::uint8_t> bytes;
    if (file) {
        std::uint8_t chunk[65536];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    PngPicture png;
    std::string problem;
    EXPECT_TRUE(readpng(bytes.data(), bytes.size(), png, problem)) << path << ": " << problem;
    return png;
}

// The mean distance (8-bit RGB) of the opaque pixels from their palette colours.
double meanerror(const std::vector<std::uint8_t>& rgba, const IndexedPicture& picture) {
    double total = 0;
    std::size_t opaque = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (rgba[4 * i + 3] < ALPHA_HALF) continue;
        double square = 0;
        for (int c = 0; c < 3; ++c)
            square += std::pow(rgba[4 * i + c] - dac6to8(picture.palette[3 * picture.pixels[i] + c]), 2);
        total += std::sqrt(square);
        ++opaque;
    }
    return total / static_cast<double>(opaque);
}

}  // namespace

// Pictures of far more than 255 colours together, from Debian's packages: the
// palette made over all of them serves each within a bound of the palette
// made for it alone.
TEST(Colours, SharedPaletteOverManyColouredPicturesStaysNearEachOwn) {
    const char* const paths[] = {
        "/usr/share/icons/hicolor/256x256/apps/chromium.png",
        "/usr/share/icons/Adwaita/512x512/places/folder-pictures.png",
        "/usr/share/icons/Adwaita/256x256/places/user-trash.png",
    };
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<PngPicture> pngs;
    for (const char* path : paths) {
        pngs.push_back(readfile(path));
        pictures.push_back(rgbaof(pngs.back(), {}));
    }
    Palette shared{};
    std::string problem;
    ASSERT_TRUE(sharedpalette(pictures, shared, problem)) << problem;
    ColourOptions onto;
    onto.palette = &shared;
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        IndexedPicture own, one;
        ASSERT_TRUE(indexpicture(pngs[i], {}, own, problem)) << problem;
        ASSERT_TRUE(indexpicture(pngs[i], onto, one, problem)) << problem;
        const double ownerror = meanerror(pictures[i], own), sharederror = meanerror(pictures[i], one);
        const std::string name = std::string(paths[i]).substr(std::string(paths[i]).rfind('/') + 1);
        testing::Test::RecordProperty(name + " own", std::to_string(ownerror));
        testing::Test::RecordProperty(name + " shared", std::to_string(sharederror));
        EXPECT_LT(sharederror, 4.0);  // in 8-bit units; one 6-bit step is about 4
        EXPECT_LT(sharederror, ownerror + 1.0);
        for (std::size_t p = 0; p < one.pixels.size(); ++p)
            ASSERT_EQ(one.pixels[p] == 0, pictures[i][4 * p + 3] < ALPHA_HALF) << "pixel " << p;
    }
}

// The search by red against a scan of every entry, on palettes with repeated
// entries and few distinct values, where ties are everywhere: the lower entry wins.
TEST(Colours, NearestColourIsTheScansLowestNearestEntry) {
    std::mt19937 random(37);
    for (int levels : {2, 5, 64, 256}) {
        Palette palette{};  // 256 levels: bytes above 63, as a foreign file may hold
        for (auto& v : palette) v = static_cast<std::uint8_t>(random() % levels * (levels == 256 ? 1 : 63 / (levels - 1)));
        const qvg::cli::NearestColour nearest(palette);
        for (int key = 0; key < SIXBIT_COLOURS; key += 7) {
            const int r = key >> 12, g = (key >> 6) & 63, b = key & 63;
            int best = -1, want = 0;
            for (int entry = 1; entry < 256; ++entry) {
                const int dr = r - palette[3 * entry], dg = g - palette[3 * entry + 1], db = b - palette[3 * entry + 2];
                const int distance = dr * dr + dg * dg + db * db;
                if (best < 0 || distance < best) best = distance, want = entry;
            }
            ASSERT_EQ(nearest.find(key), want) << "levels " << levels << " key " << key;
        }
    }
}
