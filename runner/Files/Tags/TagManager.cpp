#include "Files/Tags/TagManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Base/CHashMap.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

CTagManager g_TagManager;

namespace {

constexpr uint32_t TAGS_VERSION = 1;
constexpr int FIRST_RESULT_CAPACITY = 256;
constexpr size_t CONCAT_LIMIT = 2048;

using NameSet = CHashMap<const char*, const char*, 3>;
using AssetTable = CHashMap<int, STagList, 3>;

NameSet* g_pTagNames = nullptr;
AssetTable* g_pAssetTags = nullptr;

void EnsureTables() {
    if (g_pTagNames == nullptr) g_pTagNames = new NameSet();
    if (g_pAssetTags == nullptr) g_pAssetTags = new AssetTable();
}

const char* InternCopy(const char* name) {
    const size_t length = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(MemoryManager::Alloc(length, "Files/Tags/TagManager", 77, false));
    std::memcpy(copy, name, length);
    g_pTagNames->Insert(copy, copy);
    return copy;
}

// The names interned without adding, in a copy the caller's array is spared.
std::vector<const char*> KnownNames(const char** names, int count) {
    std::vector<const char*> known(names, names + (count > 0 ? count : 0));
    known.resize(static_cast<size_t>(CTagManager::GetTagPtrs2(known.data(), static_cast<int>(known.size()), false)));
    return known;
}

bool HoldsAny(const STagList& list, const std::vector<const char*>& names) {
    for (const char* name : names)
        if (list.Holds(name)) return true;
    return false;
}

template <typename T>
void Append(T*& items, int& count, int& capacity, T item) {
    if (count == capacity) {
        capacity *= 2;
        const size_t bytes = sizeof(T) * static_cast<size_t>(capacity);
        items = static_cast<T*>(MemoryManager::ReAlloc(items, bytes, "Files/Tags/TagManager", __LINE__, false));
    }
    items[count++] = item;
}

// Reads u32 fields of the payload in order, never past its end.
struct PayloadCursor {
    const WadView& file;
    uint64_t position;
    uint64_t end;

    bool Next(uint32_t& value) {
        if (position + 4 > end) return false;
        value = file.U32(position);
        position += 4;
        return true;
    }
};

bool LoadFailed(const char* what) {
    rel_csol.Output("TAGS: %s lies outside the file\n", what);
    CTagManager::Clean();
    EnsureTables();
    return false;
}

bool ReadNames(const WadView& file, PayloadCursor& cursor) {
    uint32_t count = 0;
    if (!cursor.Next(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        if (!cursor.Next(offset)) return false;
        const char* name = offset != 0 ? file.Text(offset) : nullptr;
        if (name == nullptr) return false;
        g_pTagNames->Insert(name, name);
    }
    return true;
}

bool ReadRecord(const WadView& file, uint32_t offset) {
    if (offset == 0 || !file.Holds(offset, 8)) return false;
    const int32_t key = file.I32(offset);
    const int32_t count = file.I32(offset + 4);
    if (count < 0 || !file.Holds(offset + 8, 4 * uint64_t(uint32_t(count)))) return false;
    const size_t bytes = sizeof(const char*) * static_cast<size_t>(count);
    auto* tags = static_cast<const char**>(MemoryManager::Alloc(bytes, "Files/Tags/TagManager", __LINE__, false));
    for (int32_t i = 0; i < count; ++i) {
        tags[i] = file.Text(file.U32(offset + 8 + 4 * uint64_t(uint32_t(i))));
        if (tags[i] == nullptr) {
            MemoryManager::Free(tags, false);
            return false;
        }
    }
    if (STagList* old = g_pAssetTags->FindCheckKey(key)) MemoryManager::Free(old->tags, false);
    g_pAssetTags->Insert(key, STagList{count, count, tags});
    return true;
}

bool ReadRecords(const WadView& file, PayloadCursor& cursor) {
    uint32_t count = 0;
    if (!cursor.Next(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        if (!cursor.Next(offset) || !ReadRecord(file, offset)) return false;
    }
    return true;
}

}  // namespace

bool STagList::Holds(const char* tag) const {
    for (int32_t i = 0; i < count; ++i)
        if (tags[i] == tag) return true;
    return false;
}

bool STagList::AddTags(const char** names, int added) {
    if (added <= 0) return false;
    if (count + added > capacity) {
        capacity = count + added;
        const size_t bytes = sizeof(const char*) * static_cast<size_t>(capacity);
        auto* grown = static_cast<const char**>(MemoryManager::Alloc(bytes, "Files/Tags/TagManager", __LINE__, false));
        if (count > 0) std::memcpy(grown, tags, sizeof(const char*) * static_cast<size_t>(count));
        MemoryManager::Free(tags, false);
        tags = grown;
    }
    const int before = count;
    for (int i = 0; i < added; ++i)
        if (names[i] != nullptr && !Holds(names[i])) tags[count++] = names[i];
    return count > before;
}

bool CTagManager::Tags_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    return LoadFromChunk(chunk, size, base);
}

bool CTagManager::LoadFromChunk(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    Clean();
    EnsureTables();
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at)) return LoadFailed("chunk");
    PayloadCursor cursor{file, at, at + size};
    uint32_t version = 0;
    if (!cursor.Next(version)) return LoadFailed("version");
    if (version != TAGS_VERSION) {
        rel_csol.Output("unknown TAGS_VERSION:%d expected:%d\n", static_cast<int>(version),
                        static_cast<int>(TAGS_VERSION));
        return false;
    }
    if (!ReadNames(file, cursor)) return LoadFailed("tag name list");
    if (!ReadRecords(file, cursor)) return LoadFailed("asset record");
    return true;
}

int CTagManager::GetTagPtrs2(const char** names, int count, bool add) {
    EnsureTables();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = names[i];
        if (name == nullptr) continue;
        if (const char** interned = g_pTagNames->FindCheckKey(name))
            names[kept++] = *interned;
        else if (add && *name != '\0')
            names[kept++] = InternCopy(name);
    }
    return kept;
}

STagList* CTagManager::GetTags(int index, int kind) {
    return g_pAssetTags != nullptr ? g_pAssetTags->FindCheckKey(AssetKey(index, kind)) : nullptr;
}

bool CTagManager::AssetHasTags(int index, int kind, const char** names, int count, bool all) {
    const STagList* list = GetTags(index, kind);
    if (list == nullptr) return false;
    const std::vector<const char*> known = KnownNames(names, count);
    if (all && static_cast<int>(known.size()) < count) return false;
    if (known.empty()) return all;
    if (list->count == 0) return false;
    if (!all) return HoldsAny(*list, known);
    for (const char* name : known)
        if (!list->Holds(name)) return false;
    return true;
}

bool CTagManager::AddTags(int index, int kind, const char** names, int count) {
    if (index < 0) return false;
    EnsureTables();
    const int32_t key = AssetKey(index, kind);
    if (g_pAssetTags->FindCheckKey(key) == nullptr) g_pAssetTags->Insert(key, STagList{0, 0, nullptr});
    std::vector<const char*> interned(names, names + (count > 0 ? count : 0));
    const int added = GetTagPtrs2(interned.data(), static_cast<int>(interned.size()), true);
    return g_pAssetTags->FindCheckKey(key)->AddTags(interned.data(), added);
}

bool CTagManager::RemoveTags(int index, int kind, const char** names, int count) {
    STagList* list = index >= 0 ? GetTags(index, kind) : nullptr;
    if (list == nullptr) return false;
    bool removed = false;
    for (const char* name : KnownNames(names, count)) {
        for (int32_t i = 0; i < list->count; ++i) {
            if (list->tags[i] != name) continue;
            list->tags[i] = list->tags[--list->count];
            removed = true;
            break;
        }
    }
    return removed;
}

bool CTagManager::RemoveAllTags(int index, int kind) {
    STagList* list = index >= 0 ? GetTags(index, kind) : nullptr;
    if (list == nullptr) return false;
    list->count = 0;
    return true;
}

int32_t* CTagManager::FindAssetsIds(const char** names, int kind, int count, int& found) {
    found = 0;
    const std::vector<const char*> known = KnownNames(names, count);
    if (known.empty()) return nullptr;
    int capacity = FIRST_RESULT_CAPACITY;
    auto* ids = static_cast<int32_t*>(
        MemoryManager::Alloc(sizeof(int32_t) * FIRST_RESULT_CAPACITY, "Files/Tags/TagManager", __LINE__, false));
    for (const auto& entry : *g_pAssetTags) {
        const int entryKind = static_cast<int>(static_cast<uint32_t>(entry.key) >> 24);
        if ((kind != -1 && entryKind != kind) || !HoldsAny(entry.value, known)) continue;
        Append(ids, found, capacity, entry.key & 0xFFFFFF);
    }
    return ids;
}

const char** CTagManager::FindAssetNames(const char** names, int count, int& found) {
    found = 0;
    const std::vector<const char*> known = KnownNames(names, count);
    if (known.empty()) return nullptr;
    int capacity = FIRST_RESULT_CAPACITY;
    auto* result = static_cast<const char**>(
        MemoryManager::Alloc(sizeof(const char*) * FIRST_RESULT_CAPACITY, "Files/Tags/TagManager", __LINE__, false));
    for (const auto& entry : *g_pAssetTags) {
        if (!HoldsAny(entry.value, known)) continue;
        const int kind = static_cast<int>(static_cast<uint32_t>(entry.key) >> 24);
        if (const char* name = ResourceGetName(entry.key & 0xFFFFFF, kind)) Append(result, found, capacity, name);
    }
    return result;
}

void CTagManager::ConcatStrings(const STagList* list, char* out) {
    size_t length = 0;
    out[0] = '\0';
    for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
        for (const char* piece : {i > 0 ? "," : "", list->tags[i]}) {
            const size_t room = CONCAT_LIMIT - 1 - length;
            const size_t take = std::min(std::strlen(piece), room);
            std::memcpy(out + length, piece, take);
            length += take;
        }
    }
    out[length] = '\0';
}

void CTagManager::Debug_ShowAllTags() {
    EnsureTables();
    dbg_csol.Output("--- all tag names ----\n");
    for (const auto& entry : *g_pTagNames)
        dbg_csol.Output("%x: %s\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(entry.value)), entry.value);
    dbg_csol.Output("--- all asset tags ----\n");
    char joined[CONCAT_LIMIT];
    for (const auto& entry : *g_pAssetTags) {
        ConcatStrings(&entry.value, joined);
        dbg_csol.Output("%x:%s\n", static_cast<unsigned>(entry.key), joined);
    }
}

void CTagManager::Clean() {
    delete g_pTagNames;
    g_pTagNames = nullptr;
    if (g_pAssetTags != nullptr)
        for (const auto& entry : *g_pAssetTags) MemoryManager::Free(entry.value.tags, false);
    delete g_pAssetTags;
    g_pAssetTags = nullptr;
}

void FINALIZE_TagManager() { CTagManager::Clean(); }
