// Game data files holding one OBJT chunk, built in memory, and a page-guarded
// copy of them so that a read past the end faults.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace objt {

// Little-endian bytes with patchable positions.
struct ByteWriter {
    std::vector<uint8_t> bytes;

    uint32_t Here() const { return static_cast<uint32_t>(bytes.size()); }
    uint32_t U32(uint32_t value) {
        const uint32_t at = Here();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return at;
    }
    uint32_t I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    uint32_t F32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(bits);
    }
    void Patch(uint32_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t Text(const std::string& text) {
        const uint32_t at = Here();
        bytes.insert(bytes.end(), text.begin(), text.end());
        do bytes.push_back(0);
        while (bytes.size() % 4 != 0);
        return at;
    }
};

constexpr int NO_ACTION = -2;  // an event entry whose action offset is 0

struct EventSpec {
    int type;
    int number;
    int code = 0;  // -1: an action without code
};

struct ObjectSpec {
    std::string name{};
    int parent = -1;
    std::vector<EventSpec> events{};
    uint32_t sprite = 0xFFFFFFFF;
    bool visible = true;
    bool managed = false;
    bool solid = false;
    int depth = 0;
    bool persistent = false;
    int mask = -1;
    bool physics = false;
    std::vector<std::pair<float, float>> points{};
};

// Where the parts of each written object ended up, for corrupting them.
struct ObjectLayout {
    uint32_t record = 0;
    uint32_t eventTable = 0;
    std::vector<uint32_t> eventLists;  // by event type
    std::vector<uint32_t> entries;     // in written order
};

// An 8-byte header, then the OBJT chunk; every record lives in the chunk.
struct ObjtFile {
    ByteWriter w;
    uint32_t chunk = 0;  // first payload byte
    uint32_t chunkLength = 0;
    std::vector<ObjectLayout> layout;

    ObjtFile(const std::vector<std::optional<ObjectSpec>>& objects, int version) {
        w.U32(0);
        w.U32(0);
        w.bytes.insert(w.bytes.end(), {'O', 'B', 'J', 'T'});
        const uint32_t lengthAt = w.U32(0);
        chunk = w.Here();
        w.U32(static_cast<uint32_t>(objects.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < objects.size(); ++i) slots.push_back(w.U32(0));
        layout.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]) w.Patch(slots[i], WriteObject(*objects[i], version, layout[i]));
        chunkLength = w.Here() - chunk;
        w.Patch(lengthAt, chunkLength);
    }

private:
    uint32_t WriteObject(const ObjectSpec& o, int version, ObjectLayout& at) {
        const uint32_t name = w.Text(o.name);
        at.record = w.U32(name);
        w.U32(o.sprite);
        w.U32(o.visible);
        w.U32(o.managed);
        w.U32(o.solid);
        w.I32(o.depth);
        w.U32(o.persistent);
        w.I32(o.parent);
        w.I32(o.mask);
        if (version >= 6) WritePhysics(o, version);
        WriteEvents(o, at);
        return at.record;
    }

    void WritePhysics(const ObjectSpec& o, int version) {
        w.U32(o.physics);
        w.U32(1);       // sensor
        w.I32(2);       // polygon
        w.F32(0.5f);    // density
        w.F32(0.25f);   // restitution
        w.I32(3);       // group
        w.F32(0.125f);  // linear damping
        w.F32(0.75f);   // angular damping
        w.I32(static_cast<int32_t>(o.points.size()));
        if (version >= 9) {
            w.F32(0.9f);  // friction
            w.U32(0);     // awake
            w.U32(1);     // kinematic
        }
        for (const auto& [x, y] : o.points) {
            w.F32(x);
            w.F32(y);
        }
    }

    // The table of event types follows the record; lists, entries and
    // actions come after it.
    void WriteEvents(const ObjectSpec& o, ObjectLayout& at) {
        int types = 0;
        for (const EventSpec& e : o.events) types = std::max(types, e.type + 1);
        at.eventTable = w.U32(static_cast<uint32_t>(types));
        std::vector<uint32_t> typeSlots;
        for (int t = 0; t < types; ++t) typeSlots.push_back(w.U32(0));
        for (int t = 0; t < types; ++t) {
            std::vector<EventSpec> ofType;
            for (const EventSpec& e : o.events)
                if (e.type == t) ofType.push_back(e);
            const uint32_t list = w.U32(static_cast<uint32_t>(ofType.size()));
            at.eventLists.push_back(list);
            w.Patch(typeSlots[t], list);
            std::vector<uint32_t> entrySlots;
            for (size_t i = 0; i < ofType.size(); ++i) entrySlots.push_back(w.U32(0));
            for (size_t i = 0; i < ofType.size(); ++i) w.Patch(entrySlots[i], WriteEntry(ofType[i], at));
        }
    }

    uint32_t WriteEntry(const EventSpec& e, ObjectLayout& at) {
        const uint32_t entry = w.I32(e.number);
        at.entries.push_back(entry);
        w.U32(e.code == NO_ACTION ? 0 : 1);
        const uint32_t actionSlot = w.U32(0);
        if (e.code == NO_ACTION) return entry;
        const uint32_t action = w.Here();
        for (int i = 0; i < 8; ++i) w.U32(0);
        w.I32(e.code);
        w.Patch(actionSlot, action);
        return entry;
    }
};

// A copy of the bytes that ends right where an inaccessible page begins.
class GuardedImage {
public:
    explicit GuardedImage(const std::vector<uint8_t>& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_dataPages = (bytes.size() + page - 1) / page * page;
        m_size = m_dataPages + page;
        void* map = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_map = static_cast<uint8_t*>(map);
        mprotect(m_map + m_dataPages, page, PROT_NONE);
        m_base = m_map + m_dataPages - bytes.size();
        std::memcpy(m_base, bytes.data(), bytes.size());
        m_end = m_base + bytes.size();
    }
    ~GuardedImage() { munmap(m_map, m_size); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    uint8_t* base() const { return m_base; }
    uint8_t* end() const { return m_end; }

private:
    uint8_t* m_map;
    size_t m_size;
    size_t m_dataPages;
    uint8_t* m_base;
    uint8_t* m_end;
};

}  // namespace objt
