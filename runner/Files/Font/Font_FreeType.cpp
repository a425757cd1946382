#include "Files/Font/Font_FreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

uint32_t g_GlyphCacheFrame = 0;

namespace {

int Pixels(long v) { return int((v + 63) >> 6); }

constexpr uint32_t kClearPixel = 0x00FFFFFF;

uint8_t CoverageOf(const FT_Bitmap& bitmap, const uint8_t* row, unsigned x)
{
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2: return uint8_t(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 63);
    case FT_PIXEL_MODE_GRAY4: return uint8_t(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 7);
    default: return row[x];
    }
}

void FillRect(Texture* texture, int x, int y, int w, int h)
{
    for (int row = y; row < y + h; ++row) {
        auto* p = reinterpret_cast<uint32_t*>(texture->pixels) + size_t(row) * size_t(texture->width) + x;
        std::fill(p, p + w, kClearPixel);
    }
}

void CopyBitmap(Texture* texture, const FT_Bitmap& bitmap, int x, int y, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* src = bitmap.buffer + r * bitmap.pitch;
        uint8_t* dst = texture->pixels + (size_t(y + r) * size_t(texture->width) + size_t(x)) * 4;
        for (unsigned c = 0; c < bitmap.width; ++c, dst += 4) {
            dst[0] = dst[1] = dst[2] = 0xFF;
            dst[3] = CoverageOf(bitmap, src, c);
        }
    }
}

Texture* CacheTexture(const ZubFTGlyphCache& cache)
{
    return cache.textureRecord != nullptr ? cache.textureRecord->gpuTexture : nullptr;
}

}  // namespace

int GlyphCache_TextureSize(int pageSize, int cellArea, int characters)
{
    int side = pageSize;
    while (side > 1 && cellArea > 0 && side * side / cellArea > 4 * (characters + 1)) side /= 2;
    return side;
}

// --- the cache ----------------------------------------------------------

ZubFTGlyphCache::~ZubFTGlyphCache()
{
    textureRecord = nullptr;
    textureId = -1;
    FreeSlots();
}

void ZubFTGlyphCache::FreeSlots()
{
    for (ZubFTGlyphSlot* slot = head; slot != nullptr;) {
        ZubFTGlyphSlot* next = slot->next;
        delete slot;
        slot = next;
    }
    head = tail = nullptr;
    slotCount = 0;
}

void ZubFTGlyphCache::Init(int width, int height, FT_Face fontFace, int, int spreadValue)
{
    textureId = GR_Texture_Create_Empty(width, height, false, false, eTextureFormat_A8R8G8B8);
    textureRecord = GR_Texture_Get_NoLoad(textureId);
    face = fontFace;
    textureWidth = textureRecord != nullptr ? textureRecord->textureWidth : 0;
    textureHeight = textureRecord != nullptr ? textureRecord->textureHeight : 0;
    cellWidth = cellHeight = -1;
    spread = spreadValue;
    if (Texture* texture = CacheTexture(*this); texture != nullptr && texture->pixels != nullptr)
        FillRect(texture, 0, 0, texture->width, texture->height);
}

void ZubFTGlyphCache::BuildGlyphSlotList()
{
    Graphics::Flush();
    for (ZubFTGlyphSlot* slot = head; slot != nullptr; slot = slot->next)
        if (slot->glyph != nullptr) slot->glyph->x = slot->glyph->y = -1;
    FreeSlots();
    if (cellWidth < 1 || cellHeight < 1) return;
    const int stepX = cellWidth + 2 * marginX, stepY = cellHeight + 2 * marginY;
    int count = (textureWidth / stepX) * (textureHeight / stepY);
    if (count < 2) count = 1;
    int x = marginX, y = marginY;
    for (int i = 0; i < count; ++i) {
        auto* slot = new ZubFTGlyphSlot{nullptr, tail, nullptr, x, y, 0};
        if (tail != nullptr)
            tail->next = slot;
        else
            head = slot;
        tail = slot;
        x += stepX;
        if (x > textureWidth - (cellWidth + marginX)) {
            x = marginX;
            y += stepY;
        }
    }
    slotCount = count;
}

ZubFTGlyphSlot* ZubFTGlyphCache::GetLRUSlot(ZubGlyph2* glyph, int frame, bool antialias)
{
    FT_GlyphSlot ft = face->glyph;
    bool rendered = FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph->ch), FT_LOAD_DEFAULT) == 0 &&
                    FT_Render_Glyph(ft, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    if (rendered && sdf) rendered = FT_Render_Glyph(ft, FT_RENDER_MODE_SDF) == 0;
    int top = 0;
    if (rendered) {
        top = Pixels(face->size->metrics.ascender - ft->metrics.horiBearingY);
        const int needW = int(ft->bitmap.width), needH = int(ft->bitmap.rows) + std::max(top, 0);
        if (needW > cellWidth || needH > cellHeight) {
            cellWidth = std::max(cellWidth, needW);
            cellHeight = std::max(cellHeight, needH);
            BuildGlyphSlotList();
        }
    }
    ZubFTGlyphSlot* slot = tail;
    if (slot == nullptr) return nullptr;
    if (slot != head) {
        tail = slot->prev;
        tail->next = nullptr;
        slot->prev = nullptr;
        slot->next = head;
        head->prev = slot;
        head = slot;
    }
    if (slot->glyph != nullptr) {
        if (slot->lastUsedFrame == uint32_t(frame)) Graphics::Flush();
        slot->glyph->x = slot->glyph->y = -1;
    }
    slot->glyph = glyph;
    glyph->x = int16_t(slot->x);
    glyph->y = int16_t(slot->y);
    const int left = slot->x - marginX, upper = slot->y - marginY;
    const int w = cellWidth + 2 * marginX, h = cellHeight + 2 * marginY;
    Texture* texture = CacheTexture(*this);
    if (texture == nullptr || texture->pixels == nullptr || left < 0 || upper < 0 || left + w > textureWidth ||
        upper + h > textureHeight) {
        dbg_csol.Output("ERROR: Font cache too small for font glyph - cache size is %dx%d, glyph bounds are %d,%d to "
                        "%d,%d\n",
                        textureWidth, textureHeight, left, upper, left + w, upper + h);
        glyph->x = glyph->y = -1;
        return slot;
    }
    FillRect(texture, left, upper, w, h);
    if (rendered) {
        glyph->w = int16_t(ft->bitmap.width);
        glyph->shift = int16_t(Pixels(ft->advance.x));
        glyph->offset = int16_t(Pixels(ft->metrics.horiBearingX));
        if (top < 0) {
            glyph->yoffset = int16_t(top);
            top = 0;
        }
        glyph->h = int16_t(int(ft->bitmap.rows) + top);
        const int rows = std::min(int(ft->bitmap.rows), cellHeight - top);
        CopyBitmap(texture, ft->bitmap, slot->x, slot->y + top, rows);
    }
    Graphics::UpdateRegion(texture, left, upper, w, h);
    return slot;
}

// --- FreeType fonts -----------------------------------------------------

namespace {

// Reads the named file from the save area, else from the bundle.
uint8_t* ReadFontFile(const char* name, uint32_t& size)
{
    int length = 0;
    void* block = nullptr;
    if (LoadSave::SaveFileExists(name))
        block = LoadSave::ReadSaveFile(name, &length);
    else if (LoadSave::BundleFileExists(name))
        block = LoadSave::ReadBundleFile(name, &length);
    if (block == nullptr) return nullptr;
    auto* bytes = new uint8_t[size_t(std::max(length, 1))];
    std::memcpy(bytes, block, size_t(length));
    MemoryManager::Free(block, false);
    size = uint32_t(length);
    return bytes;
}

uint16_t BigU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

struct KernPair {
    uint16_t left;
    int16_t value;
};

// Horizontal format-0 pairs of the raw "kern" table, by right glyph.
std::unordered_map<uint16_t, std::vector<KernPair>> ReadKernTable(FT_Face face)
{
    std::unordered_map<uint16_t, std::vector<KernPair>> byRight;
    FT_ULong length = 0;
    if (!FT_HAS_KERNING(face) || FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length < 10)
        return byRight;
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.data(), &length) != 0) return byRight;
    const unsigned tables = BigU16(&table[2]);
    size_t at = 4;
    for (unsigned t = 0; t < tables && at + 6 <= length; ++t) {
        const size_t subLength = BigU16(&table[at + 2]);
        const unsigned coverage = BigU16(&table[at + 4]);
        if (subLength < 6 || at + subLength > length) break;
        if ((coverage >> 8) == 0 && (coverage & 3) == 1 && subLength >= 14) {
            const size_t pairs = std::min<size_t>(BigU16(&table[at + 6]), (subLength - 14) / 6);
            for (size_t p = 0; p < pairs; ++p) {
                const uint8_t* pair = &table[at + 14 + 6 * p];
                byRight[BigU16(pair + 2)].push_back({BigU16(pair), int16_t(BigU16(pair + 4))});
            }
        }
        at += subLength;
    }
    return byRight;
}

}  // namespace

bool CFontHox::LoadFace(const char* fileName)
{
    fontFile = ReadFontFile(fileName, fontFileSize);
    if (fontFile == nullptr) {
        dbg_csol.Output("FreeType :: unable to find font file %s\n", fileName);
        return false;
    }
    FT_Face face = nullptr;
    FT_Error error = FT_New_Memory_Face(g_FreeTypeLibrary, fontFile, FT_Long(fontFileSize), 0, &face);
    if (error != 0) {
        dbg_csol.Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, fileName);
        return false;
    }
    glyphCache.face = face;
    error = FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), 96, 96);
    if (error != 0) {
        dbg_csol.Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
        return false;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error != 0) {
        dbg_csol.Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error,
                        error);
        return false;
    }
    return true;
}

bool CFontHox::CreateIt()
{
    if (name == nullptr || !LoadFace(name)) return false;
    BuildFaceGlyphs();
    SizeGlyphCache();
    glyphSlots = new ZubFTGlyphSlot*[size_t(glyphCount)]();
    texture = glyphCache.textureId;
    return true;
}

void CFontHox::BuildFaceGlyphs()
{
    FT_Face face = glyphCache.face;
    std::vector<std::pair<uint32_t, FT_UInt>> codes;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        if (c < 0x10000) codes.emplace_back(uint32_t(c), index);
    last = 0;
    for (const auto& code : codes) last = std::max(last, int32_t(code.first));
    std::unordered_map<FT_UInt, uint32_t> charOfGlyph;
    for (const auto& [c, gi] : codes)
        if (int(c) >= first && int(c) <= last) charOfGlyph.emplace(gi, c);
    const auto kerning = ReadKernTable(face);

    std::vector<uint8_t> block;
    std::vector<size_t> offsets;
    int16_t spaceShift = 0;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_DEFAULT) == 0)
        spaceShift = int16_t(Pixels(face->glyph->advance.x));
    auto append = [&](const ZubGlyph2& g, const std::vector<int16_t>& pairs) {
        offsets.push_back(block.size());
        ZubGlyph2 header = g;
        header.kerningCount = int16_t(pairs.size() / 2);
        const auto* h = reinterpret_cast<const uint8_t*>(&header);
        block.insert(block.end(), h, h + kGlyphHeaderSize);
        const auto* p = reinterpret_cast<const uint8_t*>(pairs.data());
        block.insert(block.end(), p, p + pairs.size() * sizeof(int16_t));
    };
    append({uint16_t(' '), 0, 0, 0, 0, spaceShift, 0, 0, 0}, {});
    const FT_Long ascenderUnits = face->size->metrics.ascender;
    for (const auto& [c, gi] : codes) {
        FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const ZubGlyph2 g{uint16_t(c), -1, -1, int16_t(Pixels(m.width)),
                          int16_t(Pixels(m.height + ascenderUnits - m.horiBearingY)),
                          int16_t(Pixels(m.horiAdvance)), int16_t(Pixels(m.horiBearingX)), 0, 0};
        std::vector<std::pair<int16_t, int16_t>> pairs;
        if (const auto found = kerning.find(uint16_t(gi));
            found != kerning.end() && int(c) >= first && int(c) <= last) {
            for (const KernPair& pair : found->second) {
                const auto left = charOfGlyph.find(pair.left);
                if (left == charOfGlyph.end()) continue;
                const long v = FT_MulFix(pair.value, face->size->metrics.x_scale);
                pairs.emplace_back(int16_t(left->second), int16_t((v + 32) >> 6));
            }
        }
        // The kerning lookup is a binary search by previous character.
        std::stable_sort(pairs.begin(), pairs.end(), [](auto a, auto b) { return a.first < b.first; });
        std::vector<int16_t> flat;
        for (const auto& [prev, amount] : pairs) flat.insert(flat.end(), {prev, amount});
        append(g, flat);
    }
    AdoptGlyphs(block, offsets);
    lineHeight = Pixels(face->size->metrics.height);
}

void CFontHox::SizeGlyphCache()
{
    FT_Face face = glyphCache.face;
    const int cellArea = (Pixels(face->size->metrics.max_advance) + 4) * (lineHeight + 4);
    const int side = GlyphCache_TextureSize(g_nFontTextureSize, cellArea, glyphCount - 1);
    glyphCache.Init(side, side, face, glyphCount, sdfSpread);
}

void CFontHox::MakeResident(ZubGlyph2* glyph)
{
    const int index = GlyphIndex(glyph);
    if (index < 0) return;
    if (glyph->x == -1 && glyph->y == -1)
        glyphSlots[index] = glyphCache.GetLRUSlot(glyph, int(g_GlyphCacheFrame), antialias != 0);
    if (glyphSlots[index] != nullptr) glyphSlots[index]->lastUsedFrame = g_GlyphCacheFrame;
}

void CFontHox::EnableSDFRendering(bool on)
{
    if (!IsUsingFreetype()) return;
    sdfEnabled = on;
    if (glyphCache.sdf == on) return;
    glyphCache.sdf = on;
    glyphCache.BuildGlyphSlotList();
}

void CFontHox::SetSDFSpread(int spread)
{
    if (!IsUsingFreetype()) return;
    sdfSpread = spread;
    if (glyphCache.spread == spread) return;
    glyphCache.spread = spread;
    if (glyphCache.sdf) glyphCache.BuildGlyphSlotList();
}

// --- the built-in font --------------------------------------------------

namespace {

constexpr int kAtlasWidth = 256, kAtlasHeight = 128;
constexpr int kCellWidth = 16, kCellHeight = 21, kCellPad = 2;
constexpr int kBuiltinGlyphs = 96;
constexpr const char* kBuiltinFace = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<uint8_t> g_BuiltinAtlas;
ZubEmbeddedGlyph g_BuiltinGlyphs[kBuiltinGlyphs];

// Renders a character into its atlas cell; answers its advance.
int RasteriseBuiltinGlyph(FT_Face face, uint32_t ch, int cellX, int cellY)
{
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return 0;
    const FT_GlyphSlot slot = face->glyph;
    const int baseline = cellY + kCellPad + Pixels(face->size->metrics.ascender);
    for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
        const int y = baseline - slot->bitmap_top + int(r);
        if (y < cellY || y >= cellY + kCellHeight) continue;
        const uint8_t* src = slot->bitmap.buffer + int(r) * slot->bitmap.pitch;
        for (unsigned c = 0; c < slot->bitmap.width; ++c) {
            const int x = cellX + kCellPad + slot->bitmap_left + int(c);
            if (x < cellX || x >= cellX + kCellWidth) continue;
            g_BuiltinAtlas[(size_t(y) * kAtlasWidth + size_t(x)) * 4 + 3] = CoverageOf(slot->bitmap, src, c);
        }
    }
    return Pixels(slot->advance.x);
}

bool RasteriseBuiltin(FT_Library library)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, kBuiltinFace, 0, &face) != 0) return false;
    FT_Set_Char_Size(face, 0, Font_builtin.size * 64, 96, 96);
    g_BuiltinAtlas.assign(size_t(kAtlasWidth) * kAtlasHeight * 4, 0xFF);
    for (size_t i = 3; i < g_BuiltinAtlas.size(); i += 4) g_BuiltinAtlas[i] = 0;
    for (int i = 0; i < kBuiltinGlyphs; ++i) {
        const int x = (i % 16) * kCellWidth, y = (i / 16) * kCellHeight;
        const int shift = RasteriseBuiltinGlyph(face, uint32_t(32 + i), x, y);
        g_BuiltinGlyphs[i] = {uint16_t(32 + i), int16_t(x), int16_t(y), kCellWidth, kCellHeight,
                              int16_t(shift), int16_t(-kCellPad), 0, nullptr};
    }
    FT_Done_Face(face);
    return true;
}

}  // namespace

ZubEmbeddedFont Font_builtin = {"builtin", "Roboto Mono", 11, 1, 0, 32u | 1u << 16 | 3u << 24, 127, 1.0f, 1.0f,
                                kBuiltinGlyphs, nullptr, 0, 0, nullptr};

void Font_PrepareBuiltin()
{
    if (Font_builtin.glyphs != nullptr) return;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    if (RasteriseBuiltin(library)) {
        Font_builtin.glyphs = g_BuiltinGlyphs;
        Font_builtin.png = g_BuiltinAtlas.data();
        Font_builtin.pngSize = uint32_t(g_BuiltinAtlas.size());
    }
    FT_Done_FreeType(library);
}
