#include "Files/Room/Wad.h"

#include <bit>
#include <cstring>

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
