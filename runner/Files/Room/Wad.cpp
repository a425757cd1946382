#include "Files/Room/Wad.h"

#include <bit>
#include <cstring>

#include "Platform/Console.h"

uint8_t* g_pWADBaseAddress = nullptr;
uint8_t* g_pWADEndAddress = nullptr;

bool MemoryInWad(const void* pointer) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    return g_pWADBaseAddress != nullptr && p >= g_pWADBaseAddress && p <= g_pWADEndAddress;
}

WadView WadView::Loaded() {
    if (g_pWADBaseAddress == nullptr || g_pWADEndAddress < g_pWADBaseAddress) return {};
    return {g_pWADBaseAddress, static_cast<uint64_t>(g_pWADEndAddress - g_pWADBaseAddress)};
}

bool WadView::OffsetOf(const void* pointer, uint64_t bytes, uint64_t& offset) const {
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    const auto start = reinterpret_cast<uintptr_t>(base);
    if (base == nullptr || address < start) return false;
    offset = address - start;
    return Holds(offset, bytes);
}

uint32_t WadView::U32(uint64_t offset) const {
    static_assert(std::endian::native == std::endian::little, "file integers are little-endian");
    uint32_t value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

float WadView::F32(uint64_t offset) const { return std::bit_cast<float>(U32(offset)); }

const char* WadView::Text(uint64_t offset) const {
    if (!Holds(offset, 1)) return nullptr;
    const void* end = std::memchr(base + offset, 0, length - offset);
    return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

void Wad_SetBounds(uint8_t* file, uint64_t length) {
    g_pWADBaseAddress = file;
    g_pWADEndAddress = file != nullptr ? file + length : nullptr;
}

WadView WadView::From(const uint8_t* base) {
    if (base == nullptr || g_pWADBaseAddress == nullptr || base < g_pWADBaseAddress || base > g_pWADEndAddress) return {};
    return {base, static_cast<uint64_t>(g_pWADEndAddress - base)};
}

const uint8_t* WadView::Resolve(uint64_t offset, uint64_t bytes) const {
    return offset != 0 && Holds(offset, bytes) ? base + offset : nullptr;
}

namespace {

constexpr uint64_t FILE_HEADER = 8;
constexpr uint64_t CHUNK_HEADER = 8;

const WadTag* FindTag(const WadTag* tags, size_t tagCount, const char* tag) {
    for (size_t i = 0; i < tagCount; ++i)
        if (std::memcmp(tags[i].tag, tag, 4) == 0) return &tags[i];
    return nullptr;
}

bool Dispatch(const WadView& file, const WadChunk& chunk, const WadTag* tags, size_t tagCount) {
    const WadTag* known = FindTag(tags, tagCount, chunk.tag);
    if (known == nullptr) {
        dbg_csol.Output("unknown Chunk %s:%d\n", chunk.tag, static_cast<int32_t>(file.U32(chunk.offset)));
        return false;
    }
    if (known->load == nullptr || known->load(chunk.payload, chunk.length, file.base)) return true;
    dbg_csol.Output("Failed to load chunk %s\n", chunk.tag);
    return false;
}

}  // namespace

WadStep Wad_NextChunk(const WadView& file, uint64_t& offset, WadChunk& chunk) {
    if (offset < FILE_HEADER) offset = FILE_HEADER;
    if (offset >= file.length) return WadStep::End;
    if (offset % 4 != 0) {
        dbg_csol.Output("Damaged game data: chunk at %llu is not 4-aligned\n", static_cast<unsigned long long>(offset));
        return WadStep::Damaged;
    }
    if (!file.Holds(offset, CHUNK_HEADER) || !file.Holds(offset + CHUNK_HEADER, file.U32(offset + 4))) {
        dbg_csol.Output("Damaged game data: chunk at %llu runs past the end of the file\n",
                        static_cast<unsigned long long>(offset));
        return WadStep::Damaged;
    }
    std::memcpy(chunk.tag, file.base + offset, 4);
    chunk.tag[4] = '\0';
    chunk.offset = offset;
    chunk.length = file.U32(offset + 4);
    chunk.payload = file.base + offset + CHUNK_HEADER;
    offset += CHUNK_HEADER + chunk.length;
    return WadStep::Chunk;
}

bool Wad_WalkChunks(const WadView& file, const WadTag* tags, size_t tagCount) {
    bool ok = true;
    uint64_t offset = FILE_HEADER;
    WadChunk chunk;
    for (;;) {
        const WadStep step = Wad_NextChunk(file, offset, chunk);
        if (step == WadStep::End) return ok;
        if (step == WadStep::Damaged) return false;
        dbg_csol.Output("Process Chunk: %s   %u  (%4.2fMB)\n", chunk.tag, chunk.length, chunk.length / 1048576.0);
        if (chunk.length != 0 && !Dispatch(file, chunk, tags, tagCount)) ok = false;
    }
}
