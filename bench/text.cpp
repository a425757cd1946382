// Wrapping 100 kB of text with Split_TextBlock against a naive greedy wrap
// (words by spaces, one advance table, lines copied into strings), both
// with the same advances. Drawing 10,000 glyphs per frame with draw_text's
// path on llvmpipe against glyphs rasterised once by FreeType into an atlas
// and written as direct quads into the same vertex batch.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Font/Font_Draw.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/IO/LoadSave.h"
#include "Files/Option/Option_Main.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kWidth = 400;

int Advance(int ch) { return 6 + ch % 5; }

class BenchFont final : public TextFont {
public:
    int GetShift(int ch) const override { return Advance(ch); }
    int GetShiftWithKerning(int, int ch) const override { return Advance(ch); }
    int TextWidth(const uint32_t* text, float) const override
    {
        int w = 0;
        for (; *text != 0; ++text) w += Advance(int(*text));
        return w;
    }
    float TextWidthN(const uint32_t* text, int n, float) const override
    {
        float w = 0;
        for (int i = 0; i < n && text[i] != 0; ++i) w += float(Advance(int(text[i])));
        return w;
    }
    int TextHeight() const override { return 16; }
    int LineHeight() const override { return 16; }
    float ScaleX() const override { return 1; }
    float ScaleY() const override { return 1; }
    void DrawString(float, float, const uint32_t*, uint32_t, float) override {}
    void DrawStringColor(float, float, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, float) override {}
    void DrawStringTransformed(float, float, const uint32_t*, float, float, float, uint32_t, float) override {}
    void DrawStringTransformedColor(float, float, const uint32_t*, float, float, float, uint32_t, uint32_t, uint32_t,
                                    uint32_t, float) override
    {
    }
    void DrawStringIDEstyle(float, float, const uint32_t*, uint32_t, float, float, float, bool) override {}
};

const std::string& Text()
{
    static const std::string text = [] {
        const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
        std::string s;
        for (int i = 0; s.size() < 100 * 1024; ++i) {
            s += words[(i * 7) % 8];
            s += (i % 97 == 96) ? '\n' : ' ';
        }
        return s;
    }();
    return text;
}

std::vector<std::u32string> GreedyWrap(const std::string& text, int width)
{
    std::vector<std::u32string> lines;
    std::u32string line;
    std::u32string word;
    int lineWidth = 0;
    int wordWidth = 0;
    auto flushWord = [&] {
        const int space = line.empty() ? 0 : Advance(' ');
        if (!line.empty() && lineWidth + space + wordWidth > width) {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
        }
        if (!line.empty()) {
            line += U' ';
            lineWidth += Advance(' ');
        }
        line += word;
        lineWidth += wordWidth;
        word.clear();
        wordWidth = 0;
    };
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            flushWord();
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
                lineWidth = 0;
            }
            continue;
        }
        word += char32_t(static_cast<unsigned char>(c));
        wordWidth += Advance(static_cast<unsigned char>(c));
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void BM_SplitTextBlock(benchmark::State& state)
{
    BenchFont font;
    Graphics_Text::thefont = &font;
    TStringList lines;
    for (auto _ : state) {
        Split_TextBlock(Text().c_str(), kWidth, &lines);
        benchmark::DoNotOptimize(lines.Count());
    }
    Graphics_Text::thefont = nullptr;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_SplitTextBlock);

void BM_NaiveGreedyWrap(benchmark::State& state)
{
    for (auto _ : state) {
        auto lines = GreedyWrap(Text(), kWidth);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_NaiveGreedyWrap);

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kLines = 100;
constexpr int kPerLine = 100;
constexpr int kAtlas = 512;

const std::string& Line()
{
    static const std::string line = [] {
        std::string s;
        for (int i = 0; i < kPerLine; ++i) s += char('A' + (i * 7) % 58);
        return s;
    }();
    return line;
}

void StartEngine()
{
    static EGLPbufferContext context;
    static const bool ready = [] {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        if (!context.Create(kScreenW, kScreenH)) abort();
        g_DisplayWidth = kScreenW;
        g_DisplayHeight = kScreenH;
        GR_D3D_Init(nullptr, kScreenW, kScreenH, 0);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float projection[16] = {2.0f / kScreenW, 0, 0, 0, 0, -2.0f / kScreenH, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        Graphics::SetMatrices(identity, identity, projection);
        g_CoordFixScaleX = g_CoordFixScaleY = 0;
        option_disablesandbox = true;
        Font_Init();
        Font_Draw_Install();
        const int font = Font_Add(kSans, 12, false, false, 32, 127);
        if (font < 0) abort();
        GR_Text_Set_Font(font);
        return true;
    }();
    (void)ready;
    context.MakeCurrent();
}

void FinishFrame()
{
    Graphics::Flush();
    uint32_t pixel;
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    benchmark::DoNotOptimize(pixel);
}

void BM_DrawText10000Glyphs(benchmark::State& state)
{
    StartEngine();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) GR_Text_Draw(0, float(i * 4), Line().c_str(), -1, -1);
        FinishFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kPerLine);
}
BENCHMARK(BM_DrawText10000Glyphs)->Unit(benchmark::kMillisecond);

struct AtlasGlyph {
    float u0, v0, u1, v1;
    int w, h, left, top, advance;
};

struct Atlas {
    Texture* texture = nullptr;
    AtlasGlyph glyphs[128] = {};
};

// ASCII rasterised once by FreeType into one texture.
const Atlas& BuildAtlas()
{
    static Atlas atlas;
    static const bool built = [] {
        FT_Library library;
        FT_Face face;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSans, 0, &face) != 0) abort();
        FT_Set_Pixel_Sizes(face, 0, 12);
        std::vector<uint8_t> pixels(size_t(kAtlas) * kAtlas * 4, 0);
        int x = 1, y = 1, rowH = 0;
        for (int c = 32; c < 127; ++c) {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& b = face->glyph->bitmap;
            if (x + int(b.width) + 1 >= kAtlas) {
                x = 1;
                y += rowH + 1;
                rowH = 0;
            }
            for (unsigned r = 0; r < b.rows; ++r)
                for (unsigned k = 0; k < b.width; ++k) {
                    uint8_t* p = &pixels[(size_t(y + int(r)) * kAtlas + size_t(x) + k) * 4];
                    p[0] = p[1] = p[2] = 0xFF;
                    p[3] = b.buffer[int(r) * b.pitch + int(k)];
                }
            AtlasGlyph& g = atlas.glyphs[c];
            g = {float(x) / kAtlas, float(y) / kAtlas, float(x + int(b.width)) / kAtlas,
                 float(y + int(b.rows)) / kAtlas, int(b.width), int(b.rows), face->glyph->bitmap_left,
                 face->glyph->bitmap_top, int(face->glyph->advance.x >> 6)};
            x += int(b.width) + 1;
            if (int(b.rows) > rowH) rowH = int(b.rows);
        }
        const int id = GR_Texture_Create_Bytes(kAtlas, kAtlas, pixels.data());
        atlas.texture = GR_Texture_Get(id);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return true;
    }();
    (void)built;
    return atlas;
}

struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

void DirectQuads(const Atlas& atlas, float penY)
{
    float pen = 0;
    for (const char ch : Line()) {
        const AtlasGlyph& g = atlas.glyphs[int(ch)];
        if (g.w > 0 && g.h > 0) {
            auto* v = static_cast<QuadVertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, atlas.texture, 24, 6));
            const float l = pen + float(g.left), t = penY + 12.0f - float(g.top);
            const float r = l + float(g.w), b = t + float(g.h);
            v[0] = {l, t, 0, 0xFFFFFFFF, g.u0, g.v0};
            v[1] = {r, t, 0, 0xFFFFFFFF, g.u1, g.v0};
            v[2] = {r, b, 0, 0xFFFFFFFF, g.u1, g.v1};
            v[3] = v[2];
            v[4] = {l, b, 0, 0xFFFFFFFF, g.u0, g.v1};
            v[5] = v[0];
        }
        pen += float(g.advance);
    }
}

void BM_FreeTypeDirectQuads10000Glyphs(benchmark::State& state)
{
    StartEngine();
    const Atlas& atlas = BuildAtlas();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) DirectQuads(atlas, float(i * 4));
        FinishFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kPerLine);
}
BENCHMARK(BM_FreeTypeDirectQuads10000Glyphs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
