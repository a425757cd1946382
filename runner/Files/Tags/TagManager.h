// Asset tags: text tags on assets, matched by interned name pointer.
#pragma once

#include <cstdint>

// Asset kinds of the asset key's top byte.
enum eAssetType : int {
    eAssetType_Object = 0,
    eAssetType_Sprite = 1,
    eAssetType_Sound = 2,
    eAssetType_Room = 3,
    eAssetType_Path = 4,
    eAssetType_Script = 5,
    eAssetType_Font = 6,
    eAssetType_Timeline = 7,
    eAssetType_Shader = 8,
    eAssetType_Sequence = 9,
    eAssetType_AnimCurve = 10,
    eAssetType_ParticleSystem = 11,
    eAssetType_TileSet = 13,
};

// (kind << 24) | (index & 0xFFFFFF).
constexpr int32_t AssetKey(int index, int kind) {
    return static_cast<int32_t>((static_cast<uint32_t>(kind) << 24) | (static_cast<uint32_t>(index) & 0xFFFFFFu));
}

// An asset's tags: interned name pointers.
struct STagList {
    int32_t count;
    int32_t capacity;
    const char** tags;

    bool Holds(const char* tag) const;
    // Appends the names not yet present (null names skipped), growing to
    // count + existing when needed; true when the list grew.
    bool AddTags(const char** names, int count);
};

// Static operations over the process-wide name set and asset table.
class CTagManager {
public:
    static bool Tags_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
    // Reads a TAGS payload; any version but 1, or a payload whose offsets or
    // counts leave the file, leaves no tags and answers false.
    static bool LoadFromChunk(const uint8_t* chunk, uint32_t size, const uint8_t* base);

    // Replaces each name by its interned pointer, dropping unknown names
    // (or, with add, interning non-empty new ones); returns how many remain.
    static int GetTagPtrs2(const char** names, int count, bool add);
    static STagList* GetTags(int index, int kind);
    static bool AssetHasTags(int index, int kind, const char** names, int count, bool all);
    static bool AddTags(int index, int kind, const char** names, int count);
    static bool RemoveTags(int index, int kind, const char** names, int count);
    static bool RemoveAllTags(int index, int kind);
    // Indices (kind dropped) of assets carrying any of the names, of the
    // kind or of any kind for -1, in table order; the caller frees the array
    // with MemoryManager::Free. Null when no name is known.
    static int32_t* FindAssetsIds(const char** names, int kind, int count, int& found);
    // As FindAssetsIds for any kind, giving asset names.
    static const char** FindAssetNames(const char** names, int count, int& found);
    // The list's names joined by "," into out (2048 bytes).
    static void ConcatStrings(const STagList* list, char* out);
    static void Debug_ShowAllTags();
    static void Clean();
};

extern CTagManager g_TagManager;

void FINALIZE_TagManager();
