// Writes a game.ios image in memory: an 8-byte header, then chunks of
// {4-char tag, u32 payload length, payload}, each starting 4-aligned.
//
// Offsets inside payloads count from the file's first byte, 0 meaning none.
// Chunk writers are free functions, one family per file, of the form
//     uint32_t Write<Chunk>(IosWriter& writer, const <Description>& description);
// declared in their own header (OptionWriter.h, LanguageWriter.h, ...). They
// open their chunk with BeginChunk, write the payload and close it with
// EndChunk, and return whatever positions their tests need.
//
// Strings: String() writes a u32 slot; at Finish every distinct text is stored
// once in a STRG chunk (u32 count, count string offsets, then the texts) and
// each slot is set to its text's offset. The same text therefore always gets
// the very same offset, in every chunk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iosbuild {

class IosWriter {
public:
    IosWriter();

    // Opens a chunk and returns the offset of its first payload byte. Throws
    // std::invalid_argument for a tag the loader does not know or for "STRG"
    // (written by Finish), std::logic_error when a chunk is already open.
    uint32_t BeginChunk(std::string_view tag);
    // Pads the payload to a multiple of 4 and sets its length; returns it.
    uint32_t EndChunk();

    // The offset the next byte goes to.
    uint32_t Here() const { return static_cast<uint32_t>(m_bytes.size()); }

    // Each returns the offset it wrote at.
    uint32_t U32(uint32_t value);
    uint32_t I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    uint32_t F32(float value);
    uint32_t U64(uint64_t value);
    uint32_t Bytes(std::span<const uint8_t> bytes);
    uint32_t Zeros(uint32_t count);
    // A slot for an offset not known yet; fill it with Patch.
    uint32_t Slot() { return U32(0); }
    void Patch(uint32_t at, uint32_t value);
    // Zero bytes up to the next multiple of 4.
    void Align();

    // A u32 slot that will hold the offset of the text in the string table.
    uint32_t String(std::string_view text);
    // As String, or a 0 offset when there is no text.
    uint32_t StringOrNone(const std::optional<std::string>& text);

    // Writes the string table, fills the string slots and returns the file.
    // Throws std::logic_error while a chunk is open.
    std::vector<uint8_t> Finish();

private:
    std::vector<uint8_t> m_bytes;
    std::optional<uint32_t> m_openChunk;
    std::map<std::string, std::vector<uint32_t>, std::less<>> m_strings;  // text -> slots
};

// True for the tags the loader's full walk accepts (and the writer may write).
bool IsKnownTag(std::string_view tag);

// Overwrites the u32 at the offset: for damaging a written file in tests.
void PokeU32(std::vector<uint8_t>& file, uint32_t at, uint32_t value);

}  // namespace iosbuild
