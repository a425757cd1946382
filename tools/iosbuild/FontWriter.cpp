#include "FontWriter.h"

#include <algorithm>

namespace iosbuild {

namespace {

void PutI16(std::vector<uint8_t>& out, int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

uint32_t WriteGlyph(IosWriter& writer, const IosGlyph& glyph)
{
    auto pairs = glyph.kerning;
    std::stable_sort(pairs.begin(), pairs.end(), [](auto a, auto b) { return a.first < b.first; });
    std::vector<uint8_t> bytes;
    for (int16_t v : {int16_t(glyph.ch), glyph.x, glyph.y, glyph.w, glyph.h, glyph.shift, glyph.offset,
                      glyph.yoffset, int16_t(pairs.size())})
        PutI16(bytes, v);
    for (const auto& [previous, amount] : pairs) {
        PutI16(bytes, previous);
        PutI16(bytes, amount);
    }
    return writer.Bytes(bytes);
}

std::vector<IosGlyph> Sorted(std::vector<IosGlyph> glyphs)
{
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.ch < b.ch; });
    return glyphs;
}

void WriteRecord(IosWriter& writer, const IosFont& font, int version, std::vector<uint32_t>& glyphOffsets)
{
    const std::vector<IosGlyph> glyphs = Sorted(font.glyphs);
    writer.String(font.name);
    writer.String(font.family);
    if (version <= 16)
        writer.I32(int32_t(font.size));
    else
        writer.F32(font.size);
    writer.U32(font.bold ? 1 : 0);
    writer.U32(font.italic ? 1 : 0);
    writer.U32(uint32_t(font.first) | uint32_t(font.charset) << 16 | uint32_t(font.antialias + 1) << 24);
    writer.U32(font.last);
    writer.U32(font.pageEntry);
    writer.F32(font.scaleX);
    writer.F32(font.scaleY);
    if (version > 16) {
        writer.I32(font.ascenderOffset);
        writer.I32(font.ascender);
        writer.I32(font.sdfSpread);
        writer.I32(font.lineHeight);
    }
    writer.I32(int32_t(glyphs.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < glyphs.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const uint32_t at = WriteGlyph(writer, glyphs[i]);
        writer.Patch(slots[i], at);
        glyphOffsets.push_back(at);
    }
    writer.Align();
}

}  // namespace

FontLayout WriteFonts(IosWriter& writer, const std::vector<std::optional<IosFont>>& fonts, int version)
{
    FontLayout layout;
    layout.payload = writer.BeginChunk("FONT");
    writer.U32(uint32_t(fonts.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < fonts.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < fonts.size(); ++i) {
        layout.glyphs.emplace_back();
        if (!fonts[i]) {
            layout.records.push_back(0);
            continue;
        }
        const uint32_t at = writer.Here();
        WriteRecord(writer, *fonts[i], version, layout.glyphs.back());
        writer.Patch(slots[i], at);
        layout.records.push_back(at);
    }
    layout.size = writer.EndChunk();
    return layout;
}

}  // namespace iosbuild
