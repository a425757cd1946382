#include "Files/Font/Font_Class.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Base/Utf8.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sprite/Sprite_Class.h"

int g_Font_SDF_Spread = 8;
bool g_FontAntialias = true;

namespace {

constexpr int kMissingGlyph = 0x25AF;

int16_t ReadI16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const uint8_t* PairsOf(const ZubGlyph2* glyph) { return reinterpret_cast<const uint8_t*>(glyph) + kGlyphHeaderSize; }

char* CopyText(const char* text)
{
    if (text == nullptr) return nullptr;
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

void UnpackRangeWord(CFontHox& font, uint32_t word)
{
    font.first = int32_t(word & 0xFFFF);
    if (const uint32_t charset = (word >> 16) & 0xFF) font.charset = int32_t(charset);
    if (const uint32_t aa = word >> 24) font.antialias = int32_t(aa) - 1;
}

int LargestHeight(ZubGlyph2* const* glyphs, int count)
{
    int largest = 0;
    for (int i = 0; i < count; ++i) largest = std::max<int>(largest, glyphs[i]->h);
    return largest;
}

// Appends a glyph record without kerning; answers its offset in the block.
size_t AppendGlyph(std::vector<uint8_t>& block, const ZubGlyph2& glyph)
{
    const size_t at = block.size();
    block.resize(at + kGlyphHeaderSize);
    std::memcpy(block.data() + at, &glyph, kGlyphHeaderSize);
    return at;
}

}  // namespace

int Glyph_Kerning(const ZubGlyph2* glyph, int previous)
{
    const uint8_t* pairs = PairsOf(glyph);
    int low = 0, high = glyph->kerningCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int ch = ReadI16(pairs + 4 * mid);
        if (ch == previous) return ReadI16(pairs + 4 * mid + 2);
        if (ch < previous)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return 0;
}

std::vector<uint32_t> Font_DecodeUTF8(const char* text)
{
    std::vector<uint32_t> out;
    if (text == nullptr) return out;
    while (*text != '\0') out.push_back(utf8_extract_char(&text));
    return out;
}

CFontHox::CFontHox() { SetDefaults(); }

CFontHox::CFontHox(const char* fileName, float pointSize, bool isBold, bool isItalic, int firstChar, int lastChar)
{
    SetDefaults();
    name = CopyText(fileName);
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    antialias = g_FontAntialias ? 3 : 0;
    charset = 0;
    if (!CreateIt()) loaded = false;
}

CFontHox::CFontHox(int sprite, const char* characters, bool proportional, int separation)
{
    SetDefaults();
    const CSprite* data = Sprite_Data(sprite);
    if (data == nullptr || data->numFrames < 1) {
        loaded = false;
        return;
    }
    name = CopyText(data->name);
    spriteIndex = sprite;
    BuildSpriteGlyphs(Font_DecodeUTF8(characters), data->numFrames, proportional, separation);
}

CFontHox::CFontHox(const ZubEmbeddedFont* record)
{
    SetDefaults();
    if (record == &Font_builtin) Font_PrepareBuiltin();
    if (record->glyphs == nullptr || record->png == nullptr) {
        loaded = false;
        return;
    }
    const int id = GR_Texture_Create_And_Fill(256, 128, record->png, int(record->pngSize), eTextureFormat_A8R8G8B8, 0);
    const RTexture* slot = GR_Texture_Get_NoLoad(id);
    const int16_t w = slot ? slot->width : 0, h = slot ? slot->height : 0;
    texturePageEntry = new ZubTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(id)};
    ownsPageEntry = true;
    size = float(record->size);
    bold = record->bold != 0;
    italic = record->italic != 0;
    UnpackRangeWord(*this, record->rangeWord);
    last = record->last;
    scaleX = record->scaleX;
    scaleY = record->scaleY;
    name = CopyText(record->familyName);
    std::vector<uint8_t> block;
    std::vector<size_t> offsets;
    for (int i = 0; i < record->glyphCount; ++i) {
        const ZubEmbeddedGlyph& g = record->glyphs[i];
        offsets.push_back(AppendGlyph(block, {g.ch, g.x, g.y, g.w, g.h, g.shift, g.offset, 0, g.kerningCount}));
        const auto* pairs = reinterpret_cast<const uint8_t*>(g.kerning);
        block.insert(block.end(), pairs, pairs + 4 * g.kerningCount);
    }
    AdoptGlyphs(block, offsets);
    lineHeight = LargestHeight(glyphs, glyphCount);
}

CFontHox::~CFontHox()
{
    Clear();
    glyphCache.FreeSlots();
}

void CFontHox::SetDefaults()
{
    sdfSpread = g_Font_SDF_Spread;
    effectParams = FontEffectParams{};
}

void CFontHox::Clear()
{
    delete[] name;
    name = nullptr;
    glyphCache.FreeSlots();
    if (glyphCache.face != nullptr) FT_Done_Face(glyphCache.face);
    glyphCache.face = nullptr;
    delete[] fontFile;
    fontFile = nullptr;
    fontFileSize = 0;
    delete[] ownedGlyphs;
    ownedGlyphs = nullptr;
    delete[] glyphs;
    glyphs = nullptr;
    glyphCount = 0;
    delete[] glyphSlots;
    glyphSlots = nullptr;
    if (ownsPageEntry) {
        GR_Texture_Free(texturePageEntry->texture);
        delete texturePageEntry;
    }
    texturePageEntry = nullptr;
    ownsPageEntry = false;
    FreeTexture();
    glyphCache.textureRecord = nullptr;
    glyphCache.textureId = -1;
    size = 12.0f;
    ascenderOffset = ascender = 0;
    bold = italic = false;
    first = 32;
    last = 128;
    spriteIndex = -1;
    lineHeight = 0;
    scaleX = scaleY = 1.0f;
    effectParams.outlineColour = 0xFFFFFFFF;
    loaded = true;
}

void CFontHox::Free(CFontHox* font) { delete font; }

void CFontHox::FreeTexture()
{
    if (texture >= 0) GR_Texture_Free(texture);
    texture = -1;
}

int64_t CFontHox::GetTexture() const
{
    if (texturePageEntry != nullptr) return int64_t(reinterpret_cast<intptr_t>(texturePageEntry));
    return texture;
}

// --- game fonts ---------------------------------------------------------

bool CFontHox::LoadFromChunk(const uint8_t* base, uint64_t chunkBegin, uint64_t chunkEnd, uint64_t recordOffset)
{
    Clear();
    const WadView file = WadView::From(base);
    const bool prev = g_wadVersion <= 16;
    if (!file.Holds(recordOffset, prev ? 44 : 60)) return false;
    const char* family = file.Text(file.U32(recordOffset + 4));
    name = CopyText(family);
    const float raw = file.F32(recordOffset + 8);
    size = prev ? float(file.I32(recordOffset + 8)) : std::fabs(raw);
    bold = file.U32(recordOffset + 12) != 0;
    italic = file.U32(recordOffset + 16) != 0;
    UnpackRangeWord(*this, file.U32(recordOffset + 20));
    last = file.I32(recordOffset + 24);
    texturePageEntry =
        reinterpret_cast<ZubTPageEntry*>(const_cast<uint8_t*>(file.Resolve(file.U32(recordOffset + 28), 22)));
    scaleX = file.F32(recordOffset + 32);
    scaleY = file.F32(recordOffset + 36);
    if (prev) return ReadGlyphTable(base, chunkBegin, chunkEnd, recordOffset + 40);
    ascenderOffset = file.I32(recordOffset + 40);
    ascender = file.I32(recordOffset + 44);
    sdfSpread = file.I32(recordOffset + 48);
    if (sdfSpread > 0) sdfEnabled = true;
    const int32_t height = file.I32(recordOffset + 52);
    if (!ReadGlyphTable(base, chunkBegin, chunkEnd, recordOffset + 56)) return false;
    if (height != 0) lineHeight = height;
    return true;
}

bool CFontHox::ReadGlyphTable(const uint8_t* base, uint64_t chunkBegin, uint64_t chunkEnd, uint64_t countOffset)
{
    const WadView chunk{base, chunkEnd};
    if (countOffset < chunkBegin || !chunk.Holds(countOffset, 4)) return false;
    const int32_t count = chunk.I32(countOffset);
    if (count < 0 || !chunk.Holds(countOffset + 4, 4ull * uint64_t(count))) return false;
    std::vector<ZubGlyph2*> table(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t at = chunk.U32(countOffset + 4 + 4ull * uint64_t(i));
        if (at < chunkBegin || !chunk.Holds(at, kGlyphHeaderSize)) return false;
        const int16_t pairs = ReadI16(base + at + 16);
        if (pairs < 0 || !chunk.Holds(at + kGlyphHeaderSize, 4ull * uint64_t(pairs))) return false;
        table[size_t(i)] = reinterpret_cast<ZubGlyph2*>(const_cast<uint8_t*>(base + at));
    }
    glyphs = new ZubGlyph2*[table.size()];
    std::copy(table.begin(), table.end(), glyphs);
    glyphCount = count;
    lineHeight = LargestHeight(glyphs, glyphCount);
    return true;
}

// --- sprite fonts -------------------------------------------------------

void CFontHox::BuildSpriteGlyphs(const std::vector<uint32_t>& chars, int frames, bool proportional,
                                 int separation)
{
    const CSprite* sprite = Sprite_Data(spriteIndex);
    int n = std::min(int(chars.size()), frames);
    const bool appendSpace = std::find(chars.begin(), chars.end(), uint32_t(' ')) == chars.end();
    std::vector<uint8_t> block;
    std::vector<size_t> offsets;
    int widest = -999;
    for (int i = 0; i < n; ++i) {
        int16_t shift, offset = 0;
        if (proportional) {
            // Stand-in for per-frame extents: the sprite's bounding box.
            const float left = i < frames ? sprite->bbox.left : 0.0f;
            const float right = i < frames ? sprite->bbox.right + 1.0f : float(sprite->width);
            shift = int16_t(right - left + float(separation));
            offset = int16_t(-left);
        } else {
            shift = int16_t(sprite->width + separation);
        }
        if (chars[size_t(i)] != ' ') widest = std::max<int>(widest, shift);
        const ZubGlyph2 g{uint16_t(chars[size_t(i)]), 0, 0, int16_t(i), int16_t(sprite->height), shift, offset, 0, 0};
        offsets.push_back(AppendGlyph(block, g));
    }
    if (appendSpace) {
        const ZubGlyph2 g{uint16_t(' '), 0, 0, int16_t(n), int16_t(sprite->height), int16_t(widest), 0, 0, 0};
        offsets.push_back(AppendGlyph(block, g));
        ++n;
    }
    AdoptGlyphs(block, offsets);
    lineHeight = LargestHeight(glyphs, glyphCount);
    first = n > 0 ? glyphs[0]->ch : 0;
    last = first + n;
}

void CFontHox::AdoptGlyphs(const std::vector<uint8_t>& block, const std::vector<size_t>& offsets)
{
    ownedGlyphs = new uint8_t[std::max<size_t>(block.size(), 1)];
    std::memcpy(ownedGlyphs, block.data(), block.size());
    glyphs = new ZubGlyph2*[std::max<size_t>(offsets.size(), 1)];
    for (size_t i = 0; i < offsets.size(); ++i) glyphs[i] = reinterpret_cast<ZubGlyph2*>(ownedGlyphs + offsets[i]);
    glyphCount = int(offsets.size());
    std::stable_sort(glyphs, glyphs + glyphCount, [](const ZubGlyph2* a, const ZubGlyph2* b) { return a->ch < b->ch; });
}

// --- glyphs and metrics -------------------------------------------------

ZubGlyph2* CFontHox::FindGlyph(int ch) const
{
    int low = 0, high = glyphCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = glyphs[mid]->ch;
        if (c == ch) return glyphs[mid];
        if (c < ch)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

int CFontHox::GlyphIndex(const ZubGlyph2* glyph) const
{
    const auto byChar = [](const ZubGlyph2* a, const ZubGlyph2* b) { return a->ch < b->ch; };
    const auto range = std::equal_range(glyphs, glyphs + glyphCount, glyph, byChar);
    const auto found = std::find(range.first, range.second, glyph);
    return found != range.second ? int(found - glyphs) : -1;
}

ZubGlyph2* CFontHox::GetGlyph(int ch, bool cache)
{
    ZubGlyph2* glyph = FindGlyph(ch);
    if (glyph == nullptr && ch != kMissingGlyph) glyph = FindGlyph(kMissingGlyph);
    if (glyph != nullptr && cache && IsUsingFreetype() && glyph->w > 0 && glyph->h > 0) MakeResident(glyph);
    return glyph;
}

float CFontHox::GetKerning(int previous, const ZubGlyph2* glyph) const
{
    return glyph != nullptr ? float(Glyph_Kerning(glyph, previous)) : 0.0f;
}

int CFontHox::GetShift(int ch)
{
    const ZubGlyph2* glyph = GetGlyph(ch, false);
    return glyph != nullptr ? glyph->shift : 0;
}

int CFontHox::GetShiftWithKerning(int previous, int ch)
{
    const ZubGlyph2* glyph = GetGlyph(ch, false);
    return glyph != nullptr ? glyph->shift + Glyph_Kerning(glyph, previous) : 0;
}

int CFontHox::TextWidth(const uint32_t* text, float spacing)
{
    if (text == nullptr) return 0;
    float width = 0.0f;
    int previous = -1;
    for (const uint32_t* c = text; *c != 0; ++c) {
        const ZubGlyph2* glyph = GetGlyph(int(*c), false);
        const float step = glyph != nullptr ? (float(Glyph_Kerning(glyph, previous)) + glyph->shift) * scaleX : 0.0f;
        width = std::trunc(width + step);
        if (c[1] != 0) width += spacing;
        previous = int(*c);
    }
    return int(width);
}

float CFontHox::TextWidthN(const uint32_t* text, int n, float spacing)
{
    if (text == nullptr || n < 1) return 0.0f;
    float width = 0.0f;
    int previous = -1;
    for (int i = 0; i < n && text[i] != 0; ++i) {
        const ZubGlyph2* glyph = GetGlyph(int(text[i]), false);
        if (glyph != nullptr) width += (float(Glyph_Kerning(glyph, previous)) + glyph->shift) * scaleX;
        // Spacing goes between the n characters; nothing past them is read.
        if (i + 1 < n && text[i + 1] != 0) width += spacing;
        previous = int(text[i]);
    }
    return width;
}

int CFontHox::TextHeight(const uint32_t*) const { return int(float(lineHeight) * scaleY); }

// --- effects ------------------------------------------------------------

namespace {

enum class EffectKind { Bool, Float, Colour };

struct EffectKey {
    const char* name;
    const char* altName;  // the spelling ending in Color
    EffectKind kind;
    size_t offset;
    float low, high;  // no clamp when low > high
};

#define EFFECT(field, kind, low, high) {#field, nullptr, EffectKind::kind, offsetof(FontEffectParams, field), low, high}
#define COLOUR(field, alt) {#field, alt, EffectKind::Colour, offsetof(FontEffectParams, field), 1.0f, 0.0f}
const EffectKey kEffectKeys[] = {
    EFFECT(thickness, Float, -32.0f, 32.0f),       COLOUR(coreColour, "coreColor"),
    EFFECT(coreAlpha, Float, 0.0f, 1.0f),          EFFECT(glowEnable, Bool, 1.0f, 0.0f),
    EFFECT(glowStart, Float, 0.0f, 64.0f),         EFFECT(glowEnd, Float, 0.0f, 64.0f),
    COLOUR(glowColour, "glowColor"),               EFFECT(glowAlpha, Float, 0.0f, 1.0f),
    EFFECT(outlineEnable, Bool, 1.0f, 0.0f),       EFFECT(outlineDistance, Float, 0.0f, 64.0f),
    COLOUR(outlineColour, "outlineColor"),         EFFECT(outlineAlpha, Float, 0.0f, 1.0f),
    EFFECT(dropShadowEnable, Bool, 1.0f, 0.0f),    EFFECT(dropShadowSoftness, Float, 0.0f, 64.0f),
    EFFECT(dropShadowOffsetX, Float, 1.0f, 0.0f),  EFFECT(dropShadowOffsetY, Float, 1.0f, 0.0f),
    COLOUR(dropShadowColour, "dropShadowColor"),   EFFECT(dropShadowAlpha, Float, 0.0f, 1.0f),
};
#undef EFFECT
#undef COLOUR

RValue* FindKey(ZubObjectBase* settings, const EffectKey& key)
{
    bool found = false;
    RValue* value = GetObjectVar(settings, key.name, &found);
    if (found) return value;
    if (key.altName == nullptr) return nullptr;
    value = GetObjectVar(settings, key.altName, &found);
    return found ? value : nullptr;
}

void StoreKey(FontEffectParams& params, const EffectKey& key, const RValue* value)
{
    auto* field = reinterpret_cast<uint8_t*>(&params) + key.offset;
    if (key.kind == EffectKind::Bool) {
        *reinterpret_cast<bool*>(field) = BOOL_RValue(value);
    } else if (key.kind == EffectKind::Colour) {
        *reinterpret_cast<uint32_t*>(field) = uint32_t(INT64_RValue(value));
    } else {
        float v = float(REAL_RValue_Ex(value));
        if (key.low <= key.high) v = std::clamp(v, key.low, key.high);
        *reinterpret_cast<float*>(field) = v;
    }
}

}  // namespace

void CFontHox::SetEffectParams(ZubObjectBase* settings)
{
    if (settings == nullptr) return;
    for (const EffectKey& key : kEffectKeys)
        if (const RValue* value = FindKey(settings, key)) StoreKey(effectParams, key, value);
}

void CFontHox::GetEffectParams(RValue& out) const
{
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    for (const EffectKey& key : kEffectKeys) {
        const auto* field = reinterpret_cast<const uint8_t*>(&effectParams) + key.offset;
        if (key.kind == EffectKind::Bool)
            object->Add(key.name, *reinterpret_cast<const bool*>(field), 0);
        else if (key.kind == EffectKind::Colour)
            object->Add(key.name, double(*reinterpret_cast<const uint32_t*>(field)), 0);
        else
            object->Add(key.name, double(*reinterpret_cast<const float*>(field)), 0);
    }
    out.pObj = object;
    out.flags = 0;
    out.kind = VALUE_OBJECT;
}
