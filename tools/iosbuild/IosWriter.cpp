#include "IosWriter.h"

#include <array>
#include <bit>
#include <stdexcept>

namespace iosbuild {
namespace {

constexpr auto KNOWN_TAGS = std::to_array<std::string_view>({
    "GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "AUDO", "SPRT",
    "BGND", "PATH", "SCPT", "GLOB", "HXEN", "SHDR", "FONT", "TMLN", "OBJT", "FEDS",
    "ACRV", "SEQN", "TAGS", "ROOM", "EMBI", "PSEM", "PSYS", "TPAG", "TGIN", "TXTR",
    "CODE", "FUNC", "UILR", "FEAT", "NINE", "STRG", "VARI", "DAFL", "HELP", "RASP",
    "PSPS", "STAT",
});
constexpr std::string_view STRING_TABLE_TAG = "STRG";
constexpr uint32_t CHUNK_HEADER = 8;

void PutU32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool IsKnownTag(std::string_view tag) {
    for (auto known : KNOWN_TAGS)
        if (known == tag) return true;
    return false;
}

void PokeU32(std::vector<uint8_t>& file, uint32_t at, uint32_t value) {
    if (at > file.size() || file.size() - at < 4) throw std::out_of_range("PokeU32 outside the file");
    PutU32(file, at, value);
}

// The header reads "FORM" and the length of what follows it.
IosWriter::IosWriter() {
    Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("FORM"), 4));
    Slot();
}

uint32_t IosWriter::BeginChunk(std::string_view tag) {
    if (tag.size() != 4 || !IsKnownTag(tag) || tag == STRING_TABLE_TAG)
        throw std::invalid_argument("iosbuild: not a writable chunk tag: " + std::string(tag));
    if (m_openChunk) throw std::logic_error("iosbuild: a chunk is already open");
    Align();
    m_openChunk = Here();
    Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(tag.data()), 4));
    Slot();
    return Here();
}

uint32_t IosWriter::EndChunk() {
    if (!m_openChunk) throw std::logic_error("iosbuild: no chunk is open");
    Align();
    const uint32_t length = Here() - *m_openChunk - CHUNK_HEADER;
    Patch(*m_openChunk + 4, length);
    m_openChunk.reset();
    return length;
}

uint32_t IosWriter::U32(uint32_t value) {
    const uint32_t at = Here();
    m_bytes.resize(m_bytes.size() + 4);
    PutU32(m_bytes, at, value);
    return at;
}

uint32_t IosWriter::F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }

uint32_t IosWriter::U64(uint64_t value) {
    const uint32_t at = U32(static_cast<uint32_t>(value));
    U32(static_cast<uint32_t>(value >> 32));
    return at;
}

uint32_t IosWriter::Bytes(std::span<const uint8_t> bytes) {
    const uint32_t at = Here();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return at;
}

uint32_t IosWriter::Zeros(uint32_t count) {
    const uint32_t at = Here();
    m_bytes.resize(m_bytes.size() + count);
    return at;
}

void IosWriter::Patch(uint32_t at, uint32_t value) {
    if (at > Here() || Here() - at < 4) throw std::out_of_range("iosbuild: patch outside the file");
    PutU32(m_bytes, at, value);
}

void IosWriter::Align() {
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
}

uint32_t IosWriter::String(std::string_view text) {
    const uint32_t at = Slot();
    auto found = m_strings.find(text);
    if (found == m_strings.end()) found = m_strings.emplace(std::string(text), std::vector<uint32_t>{}).first;
    found->second.push_back(at);
    return at;
}

uint32_t IosWriter::StringOrNone(const std::optional<std::string>& text) {
    return text ? String(std::string_view(*text)) : Slot();
}

std::vector<uint8_t> IosWriter::Finish() {
    if (m_openChunk) throw std::logic_error("iosbuild: a chunk is still open");
    if (!m_strings.empty()) {
        Align();
        m_openChunk = Here();
        Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(STRING_TABLE_TAG.data()), 4));
        Slot();
        U32(static_cast<uint32_t>(m_strings.size()));
        uint32_t table = Zeros(static_cast<uint32_t>(4 * m_strings.size()));
        for (const auto& [text, slots] : m_strings) {
            const uint32_t offset = Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
            m_bytes.push_back(0);
            Patch(table, offset);
            table += 4;
            for (uint32_t slot : slots) Patch(slot, offset);
        }
        EndChunk();
        m_strings.clear();
    }
    Patch(4, Here() - 8);
    return std::move(m_bytes);
}

}  // namespace iosbuild
