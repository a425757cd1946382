#include "Files/Function/Function_Text.h"

#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/Console.h"

namespace {

using Args = RValue*;

constexpr int kMinSpread = 2;
constexpr int kMaxSpread = 32;

void SetReal(RValue& result, double value)
{
    result.kind = VALUE_REAL;
    result.val = value;
}

void SetPtr(RValue& result, int64_t value)
{
    result.kind = VALUE_PTR;
    result.v64 = value;
}

float F(const Args args, int i) { return ZubGetFloat(args, i); }
int I(const Args args, int i) { return ZubGetInt32(args, i); }
uint32_t C(const Args args, int i) { return ZubGetUint32(args, i); }
const char* S(const Args args, int i) { return ZubGetString(args, i); }

// Separation or width of the measuring built-ins: a double clamped to the
// int range, truncated toward zero.
int Clamped(const Args args, int i)
{
    const double value = ZubGetReal(args, i);
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return int(value);
}

// A font argument checked against the font table's size.
int FontArg(const Args args, int i) { return ZubGetRef(args, i, REF_FONT, Font_Number(), nullptr); }

CFontHox* FontOrError(const Args args, const char* error)
{
    CFontHox* font = Font_Data(FontArg(args, 0));
    if (font == nullptr) ZubError("%s", error);
    return font;
}

// The texture slot id of a handle: an id, or a page entry's page.
int TextureId(int64_t handle)
{
    if (handle < tex_numb) return int(handle);
    const ZubTPageEntry* entry = TPageEntry_FromValue(handle);
    return entry != nullptr ? entry->texture : -1;
}

const RTexture* TextureSlot(const Args args)
{
    const int id = TextureId(ZubGetPtrOrInt(args, 0));
    return id < 0 ? nullptr : GR_Texture_Get_NoLoad(id);
}

void AddGlyphPosition(RValue& result, const CFontHox& font, const ZubGlyph2& glyph)
{
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    const ZubTPageEntry* entry = font.texturePageEntry;
    object->Add("x", glyph.x + (entry != nullptr ? entry->x : 0), 0);
    object->Add("y", glyph.y + (entry != nullptr ? entry->y : 0), 0);
    result.pObj = object;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

}  // namespace

void ZubKez_draw_set_font(int font) { GR_Text_Set_Font(font); }
void ZubKez_draw_set_halign(int align) { GR_Text_Set_HAlign(align); }
void ZubKez_draw_set_valign(int align) { GR_Text_Set_VAlign(align); }
void ZubKez_draw_text(float x, float y, const char* text) { GR_Text_Draw(x, y, text, -1, -1); }
void ZubKez_draw_text_transformed(float x, float y, const char* text, float xscale, float yscale, float angle)
{
    GR_Text_Draw_Transformed(x, y, text, -1, -1, xscale, yscale, angle);
}
void ZubKez_draw_text_color(float x, float y, const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha)
{
    GR_Text_Draw_Color(x, y, text, -1, -1, c1, c2, c3, c4, alpha);
}
void ZubKez_draw_text_transformed_color(float x, float y, const char* text, float xscale, float yscale, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    GR_Text_Draw_Transformed_Color(x, y, text, -1, -1, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
void ZubKez_draw_text_ext_color(float x, float y, const char* text, int sep, int w, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha)
{
    GR_Text_Draw_Color(x, y, text, sep, w, c1, c2, c3, c4, alpha);
}
void ZubKez_draw_text_ext_transformed_color(float x, float y, const char* text, int sep, int w, float xscale,
                                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                            uint32_t c4, float alpha)
{
    GR_Text_Draw_Transformed_Color(x, y, text, sep, w, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

void F_DrawSetFont(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Set_Font(ZubGetRef(args, 0, REF_FONT, 0, nullptr, true));
}
void F_DrawGetFont(RValue& result, CInstance*, CInstance*, int, Args)
{
    result.kind = VALUE_REF;
    result.v64 = int64_t(uint64_t(REF_FONT) << 32 | uint32_t(GR_Text_Get_Font()));
}
void F_DrawSetHAlign(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Set_HAlign(I(args, 0)); }
void F_DrawGetHAlign(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Text_Get_HAlign()); }
void F_DrawSetVAlign(RValue&, CInstance*, CInstance*, int, Args args) { GR_Text_Set_VAlign(I(args, 0)); }
void F_DrawGetVAlign(RValue& result, CInstance*, CInstance*, int, Args) { SetReal(result, GR_Text_Get_VAlign()); }

void F_DrawText(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw(F(args, 0), F(args, 1), S(args, 2), -1, -1);
}
void F_DrawTextExt(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4));
}
void F_DrawTextTransformed(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed(F(args, 0), F(args, 1), S(args, 2), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
void F_DrawTextExtTransformed(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                             F(args, 7));
}
void F_DrawTextColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Color(F(args, 0), F(args, 1), S(args, 2), -1, -1, C(args, 3), C(args, 4), C(args, 5), C(args, 6),
                       F(args, 7));
}
void F_DrawTextExtColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Color(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), C(args, 5), C(args, 6), C(args, 7),
                       C(args, 8), F(args, 9));
}
void F_DrawTextTransformedColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed_Color(F(args, 0), F(args, 1), S(args, 2), -1, -1, F(args, 3), F(args, 4), F(args, 5),
                                   C(args, 6), C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
void F_DrawTextExtTransformedColour(RValue&, CInstance*, CInstance*, int, Args args)
{
    GR_Text_Draw_Transformed_Color(F(args, 0), F(args, 1), S(args, 2), I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                                   F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11), F(args, 12));
}

void F_StringWidth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Width(S(args, 0), -1, -1, 0.0f));
}
void F_StringHeight(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Height(S(args, 0), -1, -1));
}
void F_StringWidthExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Width(S(args, 0), Clamped(args, 1), Clamped(args, 2), 0.0f));
}
void F_StringHeightExt(RValue& result, CInstance*, CInstance*, int, Args args)
{
    SetReal(result, GR_Text_Height(S(args, 0), Clamped(args, 1), Clamped(args, 2)));
}

void F_FontGetTexture(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const CFontHox* font = FontOrError(args, "trying to get texture from non-existing font");
    if (font != nullptr) SetPtr(result, font->GetTexture());
}

void F_FontCacheGlyph(RValue& result, CInstance*, CInstance*, int, Args args)
{
    CFontHox* font = FontOrError(args, "trying to get texture from non-existing font");
    if (font == nullptr) return;
    const ZubGlyph2* glyph = font->GetGlyph(I(args, 1), true);
    if (glyph != nullptr) AddGlyphPosition(result, *font, *glyph);
}

void F_FontEnableSdf(RValue&, CInstance*, CInstance*, int, Args args)
{
    CFontHox* font = FontOrError(args, "font_enable_sdf() - font not found");
    if (font == nullptr) return;
    if (!font->IsUsingFreetype()) {
        ZubError(
            "font_enable_sdf() - SDF rendering mode can only be dynamically "
            "enabled\\disabled for freetype "
            "fonts added using font_add()");
        return;
    }
    font->EnableSDFRendering(ZubGetBool(args, 1));
}

void F_FontGetSdfEnabled(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const CFontHox* font = FontOrError(args, "font_get_sdf_enabled() - font not found");
    if (font != nullptr) SetReal(result, font->IsSDFRenderingEnabled() ? 1.0 : 0.0);
}

void F_FontSdfSpread(RValue&, CInstance*, CInstance*, int, Args args)
{
    CFontHox* font = FontOrError(args, "font_sdf_spread() - font not found");
    if (font == nullptr) return;
    if (!font->IsUsingFreetype()) {
        ZubError(
            "font_sdf_spread() - SDF spread value can only be changed for "
            "freetype fonts added using font_add()");
        return;
    }
    const int spread = I(args, 1);
    if (spread < kMinSpread || spread > kMaxSpread) {
        dbg_csol.Output(
            "font_sdf_spread() - specified spread value %d out of "
            "range (must be between %d and %d)\n",
            spread, kMinSpread, kMaxSpread);
        return;
    }
    font->SetSDFSpread(spread);
}

void F_FontGetSdfSpread(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const CFontHox* font = FontOrError(args, "font_get_sdf_spread() - font not found");
    if (font != nullptr) SetReal(result, font->GetSDFSpread());
}

void F_FontEnableEffects(RValue&, CInstance*, CInstance*, int argc, Args args)
{
    CFontHox* font = Font_Data(I(args, 0));
    if (font == nullptr) {
        ZubError("font_enable_effects() - font not found");
        return;
    }
    font->effectParams.effectsEnabled = ZubGetBool(args, 1);
    if (argc > 2 && args[2].Kind() == VALUE_OBJECT) font->SetEffectParams(args[2].pObj);
}

void F_TextureGetWidth(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const RTexture* slot = TextureSlot(args);
    SetReal(result, slot != nullptr ? slot->width * slot->texelWidth : 1.0);
}

void F_TextureGetHeight(RValue& result, CInstance*, CInstance*, int, Args args)
{
    const RTexture* slot = TextureSlot(args);
    SetReal(result, slot != nullptr ? slot->height * slot->texelHeight : 1.0);
}

void F_TexturePreload(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int id = TextureId(ZubGetPtrOrInt(args, 0));
    if (id >= 0) GR_Texture_Get(id, false, true, false, false);
}

void F_TextureSetPriority(RValue&, CInstance*, CInstance*, int, Args args)
{
    const int id = TextureId(ZubGetPtrOrInt(args, 0));
    if (id >= 0) GR_Texture_Get_NoLoad(id);
}
