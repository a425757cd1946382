// placeholders: draws the placeholder image of every sprite of a game
// manifest that states a size and no image, and the glyph sheet of every font.
//   placeholders MANIFEST.json FOLDER
// Each sprite becomes FOLDER/<name>.png: its frames side by side, each a flat
// colour chosen by the kind of sprite with a darker border, a cross at the
// origin, the name written in the debug font and the frame number below it.
// Each font becomes FOLDER/<name>.png, characters 32 to 126 of DejaVu Sans
// (Bold) at its pixel size in white, and FOLDER/<name>.glyphs: a line
// "ascender line_height", then a line "code x y w h advance left top" a glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Font.h"
#include "Image.h"
#include "Manifest.h"

namespace {

struct Colour {
    uint8_t r, g, b;
};

// Card pictures blue, bullets red, achievement icons gold, numbered
// sprites grey, the rest green.
Colour KindColour(const std::string& name) {
    if (name.starts_with("spr_card")) return {60, 90, 170};
    if (name.starts_with("spr_bullet")) return {170, 60, 60};
    if (!name.starts_with("spr_")) return {180, 150, 50};
    if (name.size() > 4 && std::isdigit(static_cast<unsigned char>(name[4]))) return {110, 110, 120};
    return {60, 140, 80};
}

void Fill(Image& image, int x0, int width, Colour c) {
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const bool edge = x == x0 || y == 0 || x == x0 + width - 1 || y == image.height - 1;
            const int shade = edge ? 2 : 1;
            image.Set(x, y, uint8_t(c.r / shade), uint8_t(c.g / shade), uint8_t(c.b / shade), 255);
        }
}

// Text from the debug font's sheet at full (10 x 16) or half size, clipped
// to the frame.
void Write(Image& image, const Image& sheet, const std::string& text, int x0, int y0, int right) {
    const bool full = image.height >= 40 && int(text.size()) * 12 <= right - x0;
    const int step = full ? 1 : 2, advance = full ? 12 : 6;
    for (size_t i = 0; i < text.size(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        if (code < 32 || code > 126) continue;
        const int cellX = ((code - 32) % 16) * 16, cellY = ((code - 32) / 16) * 16;
        for (int gy = 0; gy < 16; gy += step)
            for (int gx = 0; gx < 10; gx += step) {
                const int x = x0 + int(i) * advance + gx / step, y = y0 + gy / step;
                if (x >= right || y >= image.height || x < 0) continue;
                if (sheet.rgba[(size_t(cellY + gy) * sheet.width + cellX + gx) * 4 + 3] != 0)
                    image.Set(x, y, 255, 255, 255, 255);
            }
    }
}

void Cross(Image& image, int x, int y) {
    for (int d = -3; d <= 3; ++d) {
        if (x + d >= 0 && x + d < image.width && y >= 0 && y < image.height) image.Set(x + d, y, 0, 0, 0, 255);
        if (y + d >= 0 && y + d < image.height && x >= 0 && x < image.width) image.Set(x, y + d, 0, 0, 0, 255);
    }
}

Image Draw(const iosbuild::ManifestSprite& sprite, const Image& sheet) {
    Image image(sprite.width * sprite.frames, sprite.height);
    for (int frame = 0; frame < sprite.frames; ++frame) {
        const int x0 = frame * sprite.width;
        Fill(image, x0, sprite.width, KindColour(sprite.name));
        Write(image, sheet, sprite.name, x0 + 2, 2, x0 + sprite.width);
        if (sprite.frames > 1) Write(image, sheet, std::to_string(frame), x0 + 2, sprite.height / 2, x0 + sprite.width);
        Cross(image, x0 + sprite.xorigin, sprite.yorigin);
    }
    return image;
}

bool SavePng(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool done = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * image.width * 4]));
        png_write_end(png, nullptr);
        done = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && done;
}

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kSheetWidth = 512;

struct Glyph {
    int code, x, y, w, h, advance, left, top;
};

// Renders the font's sheet and glyph list; false when the face cannot load.
bool DrawFont(const iosbuild::ManifestFont& font, const std::string& folder) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face;
    bool done = false;
    if (FT_New_Face(library, font.bold ? kSansBold : kSans, 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.size));
        const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
        std::vector<Glyph> glyphs;
        std::vector<std::vector<uint8_t>> bitmaps;
        int x = 1, y = 1, rowHeight = 0;
        for (int code = 32; code <= 126; ++code) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
            if (x + w + 1 > kSheetWidth) x = 1, y += rowHeight + 1, rowHeight = 0;
            glyphs.push_back({code, x, y, w, h, static_cast<int>(face->glyph->advance.x >> 6), face->glyph->bitmap_left,
                              ascender - face->glyph->bitmap_top});
            std::vector<uint8_t> pixels(size_t(w) * h);
            for (int row = 0; row < h; ++row)
                std::copy_n(bitmap.buffer + row * bitmap.pitch, w, pixels.begin() + row * w);
            bitmaps.push_back(std::move(pixels));
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        Image sheet(kSheetWidth, y + rowHeight + 1);
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (int row = 0; row < glyphs[i].h; ++row)
                for (int col = 0; col < glyphs[i].w; ++col)
                    sheet.Set(glyphs[i].x + col, glyphs[i].y + row, 255, 255, 255,
                              bitmaps[i][size_t(row) * glyphs[i].w + col]);
        const std::filesystem::path base = std::filesystem::path(folder) / font.name;
        std::ofstream list(base.string() + ".glyphs", std::ios::trunc);
        list << ascender << ' ' << lineHeight << '\n';
        for (const Glyph& g : glyphs)
            list << g.code << ' ' << g.x << ' ' << g.y << ' ' << g.w << ' ' << g.h << ' ' << g.advance << ' ' << g.left
                 << ' ' << g.top << '\n';
        done = static_cast<bool>(list) && SavePng(sheet, base.string() + ".png");
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: placeholders MANIFEST.json FOLDER\n");
        return 2;
    }
    try {
        const iosbuild::GameManifest manifest = iosbuild::LoadManifest(argv[1]);
        std::filesystem::create_directories(argv[2]);
        const Image sheet = FontSheet();
        for (const iosbuild::ManifestSprite& sprite : manifest.sprites) {
            if (!sprite.image.empty() || sprite.width <= 0 || sprite.height <= 0) continue;
            const std::string path = (std::filesystem::path(argv[2]) / (sprite.name + ".png")).string();
            if (!SavePng(Draw(sprite, sheet), path)) {
                std::fprintf(stderr, "placeholders: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        for (const iosbuild::ManifestFont& font : manifest.fonts)
            if (!DrawFont(font, argv[2])) {
                std::fprintf(stderr, "placeholders: cannot draw font %s\n", font.name.c_str());
                return 1;
            }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "placeholders: %s\n", error.what());
        return 1;
    }
    return 0;
}
