// A written game data file copied so that its last byte sits just before an
// inaccessible page: a read past the end faults. It is the loaded file while
// the image lives.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Files/Room/Wad.h"

class GameImage {
public:
    explicit GameImage(const std::vector<uint8_t>& bytes) : m_length(bytes.size()) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t data = (bytes.size() + page - 1) / page * page;
        m_mapped = data + page;
        m_pages = static_cast<uint8_t*>(mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_pages + data, page, PROT_NONE);
        m_file = m_pages + data - bytes.size();
        std::memcpy(m_file, bytes.data(), bytes.size());
        Wad_SetBounds(m_file, m_length);
    }
    ~GameImage() {
        Wad_SetBounds(nullptr, 0);
        munmap(m_pages, m_mapped);
    }
    GameImage(const GameImage&) = delete;
    GameImage& operator=(const GameImage&) = delete;

    uint8_t* File() const { return m_file; }
    uint64_t Length() const { return m_length; }
    WadView View() const { return {m_file, m_length}; }
    const uint8_t* At(uint32_t offset) const { return m_file + offset; }

private:
    uint64_t m_length;
    size_t m_mapped = 0;
    uint8_t* m_pages = nullptr;
    uint8_t* m_file = nullptr;
};
