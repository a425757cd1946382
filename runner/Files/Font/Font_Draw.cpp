#include "Files/Font/Font_Draw.h"

#include <cmath>
#include <memory>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Support/Support_Colour.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int VERTEX_FORMAT = 24;
constexpr int SAMPLER_MAGFILTER = 0;
constexpr int SAMPLER_MINFILTER = 1;

struct GlyphVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct FontTexture {
    Texture* texture = nullptr;
    float tu = 0.0f;
    float tv = 0.0f;
    float ex = 0.0f;
    float ey = 0.0f;
};

struct Point {
    float x, y;
};

// Corners top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Point p[4];
    uint32_t c[4];
};

bool FindTexture(const CFontHox& font, FontTexture& out)
{
    const int id = font.texturePageEntry != nullptr ? font.texturePageEntry->texture : font.texture;
    if (id < 0) return false;
    RTexture* record = GR_Texture_Get(id, false, false, false, false);
    if (record == nullptr) return false;
    out.texture = record->gpuTexture;
    out.tu = record->texelWidth;
    out.tv = record->texelHeight;
    if (font.texturePageEntry != nullptr) {
        out.ex = font.texturePageEntry->x;
        out.ey = font.texturePageEntry->y;
    }
    return true;
}

bool Emit(const FontTexture& tex, const ZubGlyph2& g, const Quad& q)
{
    auto* v = static_cast<GlyphVertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, tex.texture, VERTEX_FORMAT, 6));
    if (v == nullptr) return false;
    const float u0 = (tex.ex + float(g.x) - 1.0f) * tex.tu;
    const float u1 = (tex.ex + float(g.x + g.w) + 1.0f) * tex.tu;
    const float v0 = (tex.ey + float(g.y) - 1.0f) * tex.tv;
    const float v1 = (tex.ey + float(g.y + g.h) + 1.0f) * tex.tv;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    uint32_t c[4] = {q.c[0], q.c[1], q.c[2], q.c[3]};
    if (g_MarkVerts) {
        const uint32_t base = q.c[0] & ~0x10001u;
        c[0] = base;
        c[1] = base + 1;
        c[2] = base + 0x10000;
        c[3] = q.c[0] | 0x10001u;
    }
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        v[i] = {q.p[k].x, q.p[k].y, GR_Depth, c[k], us[k], vs[k]};
    }
    return true;
}

// Places local points (x along the line, y down) on screen.
struct Frame {
    float x, y;
    float cosA = 1.0f;
    float sinA = 0.0f;

    Point At(float lx, float ly) const { return {x + lx * cosA + ly * sinA, y - lx * sinA + ly * cosA}; }
};

struct LineStyle {
    float sx, sy;
    float charSpacing = 0.0f;
    float wordSpacing = 0.0f;
    bool editor = false;
};

// Walks the glyphs of a line; corner(g, pen, sum) gives the quad of a glyph.
template <class Corners>
void WalkLine(CFontHox& font, const uint32_t* text, const LineStyle& style, Corners corners)
{
    FontTexture tex;
    if (font.spriteIndex >= 0 || !FindTexture(font, tex)) return;
    float pen = 0.0f;
    float sum = 0.0f;
    int previous = -1;
    for (; *text != 0; ++text) {
        ZubGlyph2* g = font.GetGlyph(int(*text), true);
        const float extra = style.editor ? style.charSpacing + (*text == ' ' ? style.wordSpacing : 0.0f) : 0.0f;
        if (g == nullptr) {
            previous = -1;
            pen += extra;
            continue;
        }
        if (previous >= 0) pen += float(Glyph_Kerning(g, previous)) * style.sx;
        if (g->w * g->h >= 1 && !Emit(tex, *g, corners(*g, pen, sum))) return;
        pen += float(g->shift) * style.sx + extra;
        sum += float(g->shift) * style.sx;
        previous = g->ch;
    }
}

float Spread(const CFontHox& font) { return font.sdfEnabled ? float(font.sdfSpread) : 0.0f; }

Quad GlyphQuad(const CFontHox& font, const Frame& frame, const ZubGlyph2& g, float pen, float sx, float sy,
               float top)
{
    const float s = Spread(font);
    const float left = pen + (float(g.offset) - s) * sx - 1.0f;
    const float right = left + float(g.w + 2) * sx;
    const float bottom = top + float(g.h + 2) * sy;
    Quad q{};
    q.p[0] = frame.At(left, top);
    q.p[1] = frame.At(right, top);
    q.p[2] = frame.At(right, bottom);
    q.p[3] = frame.At(left, bottom);
    return q;
}

float GlyphTop(const CFontHox& font, const ZubGlyph2& g, float sy)
{
    return (float(g.yoffset - font.ascenderOffset) - Spread(font)) * sy - 1.0f;
}

void DrawSingleColour(CFontHox& font, const Frame& frame, const uint32_t* text, float sx, float sy,
                      uint32_t colour, float alpha)
{
    const uint32_t c = GR_Color_To_D3DColor(colour, Font_AlphaByte(alpha));
    WalkLine(font, text, {sx, sy}, [&](const ZubGlyph2& g, float pen, float) {
        Quad q = GlyphQuad(font, frame, g, pen, sx, sy, GlyphTop(font, g, sy));
        for (auto& corner : q.c) corner = c;
        return q;
    });
}

void DrawGradient(CFontHox& font, const Frame& frame, const uint32_t* text, float sx, float sy, const uint32_t c[4],
                  float alpha)
{
    const float width = float(font.TextWidth(text, 0.0f));
    const uint32_t a = Font_AlphaByte(alpha);
    auto at = [&](uint32_t from, uint32_t to, float t) { return GR_Color_To_D3DColor(Color_Merge(from, to, t), a); };
    WalkLine(font, text, {sx, sy}, [&](const ZubGlyph2& g, float pen, float sum) {
        Quad q = GlyphQuad(font, frame, g, pen, sx, sy, GlyphTop(font, g, sy));
        const float left = width != 0.0f ? sum / width : 0.0f;
        const float right = width != 0.0f ? (sum + float(g.shift) * sx) / width : 0.0f;
        q.c[0] = at(c[0], c[1], left);
        q.c[1] = at(c[0], c[1], right);
        q.c[2] = at(c[3], c[2], right);
        q.c[3] = at(c[3], c[2], left);
        return q;
    });
}

Frame Rotated(float x, float y, float angle)
{
    const float a = angle * DEG_TO_RAD;
    return {x, y, std::cos(a), std::sin(a)};
}

// SDF shader set: plain, effect and blur.
struct SdfShader {
    Shader* shader = nullptr;
    int uniforms[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

const char* const kSdfNames[3] = {"__zub_sdf_shader", "__zub_sdf_effect_shader", "__zub_sdf_blur_shader"};
const char* const kSdfUniforms[3][9] = {
    {"hox_SDF_Dist_UV"},
    {"hox_SDF_Dist_UV", "hox_SDF_DrawGlow", "hox_SDF_Glow_MinMax", "hox_SDF_Glow_Col", "hox_SDF_DrawOutline",
     "hox_SDF_Outline_Thresh", "hox_SDF_Outline_Col", "hox_SDF_Core_Thresh", "hox_SDF_Core_Col"},
    {"hox_SDF_Blur_MinMax", "hox_SDF_Blur_Col"},
};

SdfShader s_sdf[3];
int s_sdfState = -1;
uint32_t s_savedMag = 0;
uint32_t s_savedMin = 0;

float Clamp(float v) { return v < 0.001f ? 0.001f : (v > 0.9999f ? 0.9999f : v); }

void SetColour(int handle, uint32_t colour, float alpha)
{
    Shader_Set_Uniform_F(handle, 4, double(colour & 0xFF) / 255.0, double((colour >> 8) & 0xFF) / 255.0,
                         double((colour >> 16) & 0xFF) / 255.0, alpha);
}

void SetSdfUniforms(int index, const FontEffectParams& e, float spread, float texWidth, float texHeight)
{
    const int* u = s_sdf[index].uniforms;
    const float k = 1.0f / (2.0f * spread);
    if (index == 2) {
        Shader_Set_Uniform_F(u[0], 2, Clamp(1.0f - ((e.thickness + e.dropShadowSoftness / 2.0f) * k + 0.5f)),
                             1.0f - ((e.thickness - e.dropShadowSoftness / 2.0f) * k + 0.5f), 0, 0);
        SetColour(u[1], e.dropShadowColour, e.dropShadowAlpha);
        return;
    }
    Shader_Set_Uniform_F(u[0], 2, texWidth * 0.4f / spread, texHeight * 0.4f / spread, 0, 0);
    if (index == 0) return;
    Shader_Set_Uniform_F(u[1], 1, e.glowEnable ? 1 : 0, 0, 0, 0);
    Shader_Set_Uniform_F(u[2], 2, Clamp(1.0f - ((e.glowEnd + e.thickness) * k + 0.5f)),
                         Clamp(1.0f - ((e.glowStart + e.thickness) * k + 0.5f)), 0, 0);
    SetColour(u[3], e.glowColour, e.glowAlpha);
    Shader_Set_Uniform_F(u[4], 1, e.outlineEnable ? 1 : 0, 0, 0, 0);
    Shader_Set_Uniform_F(u[5], 1, Clamp(1.0f - ((e.outlineDistance + e.thickness) * k + 0.5f)), 0, 0, 0);
    SetColour(u[6], e.outlineColour, e.outlineAlpha);
    Shader_Set_Uniform_F(u[7], 1, Clamp(1.0f - (e.thickness * k + 0.5f)), 0, 0, 0);
    SetColour(u[8], e.coreColour, e.coreAlpha);
}

int StageOf(Shader* shader)
{
    return shader != nullptr && shader->baseTextureStage >= 0 ? shader->baseTextureStage : 0;
}

// A TextFont over a font of the table or the built-in font.
class FontText final : public TextFont {
public:
    CFontHox* font = nullptr;

    int GetShift(int ch) const override { return font->GetShift(ch); }
    int GetShiftWithKerning(int previous, int ch) const override { return font->GetShiftWithKerning(previous, ch); }
    int TextWidth(const uint32_t* text, float spacing) const override { return font->TextWidth(text, spacing); }
    float TextWidthN(const uint32_t* text, int n, float spacing) const override
    {
        return font->TextWidthN(text, n, spacing);
    }
    int TextHeight() const override { return font->TextHeight(nullptr); }
    int LineHeight() const override { return font->lineHeight; }
    float ScaleX() const override { return font->scaleX; }
    float ScaleY() const override { return font->scaleY; }
    bool SDFEnabled() const override { return font->sdfEnabled; }
    bool DropShadow(float& x, float& y) const override
    {
        x = font->effectParams.dropShadowOffsetX;
        y = font->effectParams.dropShadowOffsetY;
        return Font_Should_Render_Drop_Shadow(font, nullptr);
    }
    void StartSDF(bool shadowPass) override { Font_Start_Rendering_SDF(font, shadowPass, nullptr); }
    void EndSDF() override { Font_End_Rendering_SDF(); }

    void DrawString(float x, float y, const uint32_t* text, uint32_t colour, float alpha) override
    {
        Draw_String(*font, x, y, text, colour, alpha);
    }
    void DrawStringColor(float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha) override
    {
        Draw_String_Color(*font, x, y, text, c1, c2, c3, c4, alpha);
    }
    void DrawStringTransformed(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                               uint32_t colour, float alpha) override
    {
        Draw_String_Transformed(*font, x, y, text, xscale, yscale, angle, colour, alpha);
    }
    void DrawStringTransformedColor(float x, float y, const uint32_t* text, float xscale, float yscale, float angle,
                                    uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) override
    {
        Draw_String_Transformed_Color(*font, x, y, text, xscale, yscale, angle, c1, c2, c3, c4, alpha);
    }
    void DrawStringIDEstyle(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float charSpacing,
                            float wordSpacing, bool lineOffset) override
    {
        Draw_String_IDEstyle(*font, x, y, text, colour, alpha, charSpacing, wordSpacing, lineOffset);
    }
};

FontText s_tableFont;
FontText s_builtinFont;
std::unique_ptr<CFontHox> s_builtin;

TextFont* LookupFont(int index)
{
    if (!Font_Exists(index)) return nullptr;
    s_tableFont.font = Font_Data(index);
    return &s_tableFont;
}

TextFont* MakeBuiltin()
{
    if (s_builtin == nullptr) {
        Font_PrepareBuiltin();
        s_builtin = std::make_unique<CFontHox>(&Font_builtin);
        s_builtinFont.font = s_builtin.get();
    }
    return &s_builtinFont;
}

}  // namespace

uint32_t Font_AlphaByte(float alpha)
{
    const float a = std::trunc(alpha * 255.0f);
    if (a < 0.0f) return 0;
    if (a >= 255.0f) return 255;
    return uint32_t(a);
}

void Draw_String(CFontHox& font, float x, float y, const uint32_t* text, uint32_t colour, float alpha)
{
    DrawSingleColour(font, {x, y}, text, font.scaleX, font.scaleY, colour, alpha);
}

void Draw_String_Transformed(CFontHox& font, float x, float y, const uint32_t* text, float xscale, float yscale,
                             float angle, uint32_t colour, float alpha)
{
    DrawSingleColour(font, Rotated(x, y, angle), text, xscale, yscale, colour, alpha);
}

void Draw_String_Color(CFontHox& font, float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                       uint32_t c4, float alpha)
{
    const uint32_t c[4] = {c1, c2, c3, c4};
    DrawGradient(font, {x, y}, text, font.scaleX, font.scaleY, c, alpha);
}

void Draw_String_Transformed_Color(CFontHox& font, float x, float y, const uint32_t* text, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha)
{
    const uint32_t c[4] = {c1, c2, c3, c4};
    DrawGradient(font, Rotated(x, y, angle), text, xscale, yscale, c, alpha);
}

void Draw_String_IDEstyle(CFontHox& font, float x, float y, const uint32_t* text, uint32_t colour, float alpha,
                          float charSpacing, float wordSpacing, bool lineOffset)
{
    const float sx = font.scaleX;
    const float sy = font.scaleY;
    if (lineOffset) y += float(font.lineHeight - font.ascenderOffset - font.ascender) * sy;
    const uint32_t c = GR_Color_To_D3DColor(colour, Font_AlphaByte(alpha));
    const Frame frame{x, y};
    LineStyle style{sx, sy, charSpacing, wordSpacing, true};
    WalkLine(font, text, style, [&](const ZubGlyph2& g, float pen, float) {
        Quad q = GlyphQuad(font, frame, g, pen, sx, sy, -1.0f - Spread(font) + float(g.yoffset));
        for (auto& corner : q.c) corner = c;
        return q;
    });
}

void Font_Setup_SDF_Shader()
{
    for (int i = 0; i < 3; ++i) {
        s_sdf[i] = SdfShader{};
        const int index = Shader_Find(kSdfNames[i]);
        if (index < 0 || !ShaderExists(index)) continue;
        s_sdf[i].shader = GetShader(index);
        for (int u = 0; u < 9 && kSdfUniforms[i][u] != nullptr; ++u)
            s_sdf[i].uniforms[u] = Shader_Get_Uniform_Handle(s_sdf[i].shader, kSdfUniforms[i][u]);
    }
    s_sdfState = -1;
}

void Font_Start_Rendering_SDF(CFontHox* font, bool shadowPass, const FontEffectParams* effects)
{
    FontTexture tex;
    if (font == nullptr || !FindTexture(*font, tex)) return;
    const int id = font->texturePageEntry != nullptr ? font->texturePageEntry->texture : font->texture;
    const RTexture* record = GR_Texture_Get(id, false, false, false, false);
    if (record->width == 0 || record->height == 0) return;
    const FontEffectParams& e = effects != nullptr ? *effects : font->effectParams;
    if (g_ActiveUserShader != nullptr) return;
    const int index = !e.effectsEnabled ? 0 : (shadowPass && e.dropShadowEnable ? 2 : 1);
    if (s_sdf[index].shader == nullptr || s_sdfState != -1) return;
    Shader_Set(s_sdf[index].shader);
    FlushShader();
    SetSdfUniforms(index, e, float(font->sdfSpread), float(record->width), float(record->height));
    const int stage = StageOf(s_sdf[index].shader);
    s_savedMag = g_States.GetSamplerState(stage, SAMPLER_MAGFILTER);
    s_savedMin = g_States.GetSamplerState(stage, SAMPLER_MINFILTER);
    g_States.SetSamplerState(stage, SAMPLER_MAGFILTER, 1);
    g_States.SetSamplerState(stage, SAMPLER_MINFILTER, 1);
    s_sdfState = index;
}

void Font_End_Rendering_SDF()
{
    if (s_sdfState == -1) return;
    const int stage = StageOf(s_sdf[s_sdfState].shader);
    g_States.SetSamplerState(stage, SAMPLER_MAGFILTER, s_savedMag);
    g_States.SetSamplerState(stage, SAMPLER_MINFILTER, s_savedMin);
    Shader_Set(nullptr);
    FlushShader();
    s_sdfState = -1;
}

bool Font_Should_Render_Drop_Shadow(CFontHox* font, const FontEffectParams* effects)
{
    if (font == nullptr || g_ActiveUserShader != nullptr) return false;
    const FontEffectParams& e = effects != nullptr ? *effects : font->effectParams;
    return font->sdfEnabled && e.effectsEnabled && e.dropShadowEnable;
}

int Font_SDF_State() { return s_sdfState; }

void Font_Draw_Install()
{
    Graphics_Text::pFontLookup = LookupFont;
    Graphics_Text::pMakeDefaultFont = MakeBuiltin;
}
