#include "Files/Background/Background_Main.h"

#include <cstring>

#include "Files/Background/Background_Class.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"

namespace Tileset_Main {
std::vector<CTileset*> tilesets;
std::vector<std::string> names;
int number = 0;
int originalNumber = 0;
std::vector<CTileset*> pOriginalTileset;
}  // namespace Tileset_Main

using namespace Tileset_Main;

namespace {

constexpr const char* kUndefined = "<undefined>";

void DestroyAll()
{
    for (CTileset*& tileset : tilesets) {
        if (tileset) tileset->Free();
        tileset = nullptr;
    }
    tilesets.clear();
    pOriginalTileset.clear();
    number = 0;
}

bool Damaged(const char* what)
{
    dbg_csol.Output("BGND: %s does not fit the chunk\n", what);
    return false;
}

// The record at the offset when it, its page entry and its tile table lie
// where they must; null otherwise.
const ZubBackground* CheckedRecord(const WadView& file, uint64_t chunkStart, uint64_t chunkEnd, uint32_t offset)
{
    // Records and page entries are read in place: each must be aligned.
    if (offset % alignof(ZubBackground) != 0) return nullptr;
    if (offset < chunkStart || offset + uint64_t(kBackgroundV1Size) > chunkEnd) return nullptr;
    ZubBackground record{};
    memcpy(&record, file.base + offset, kBackgroundV1Size);
    if (record.entry != 0 && FilePageEntry(file, record.entry) == nullptr) return nullptr;
    if (!file.Text(record.name)) return nullptr;
    if (record.version < kBackgroundTileVersion) return reinterpret_cast<const ZubBackground*>(file.base + offset);
    if (offset + uint64_t(sizeof(ZubBackground)) > chunkEnd) return nullptr;
    memcpy(&record, file.base + offset, sizeof record);
    if (record.tile_count < 0 || record.frame_count < 0) return nullptr;
    const uint64_t table = uint64_t(record.tile_count) * uint64_t(record.frame_count) * 4;
    if (table > chunkEnd - offset - sizeof(ZubBackground)) return nullptr;
    return reinterpret_cast<const ZubBackground*>(file.base + offset);
}

}  // namespace

void Tileset_Init()
{
    DestroyAll();
    names.clear();
}

bool Tileset_Load(const uint8_t* chunk, uint32_t size, const uint8_t* data)
{
    Tileset_Init();
    const WadView file = WadView::From(data);
    uint64_t start = 0;
    if (size < 4 || !file.OffsetOf(chunk, size, start)) return Damaged("the count");
    const uint32_t count = file.U32(start);
    if (uint64_t(count) * 4 > size - 4) return Damaged("the offset table");
    const uint64_t end = start + size;
    tilesets.assign(count, nullptr);
    pOriginalTileset.assign(count, nullptr);
    names.assign(count, std::string());
    number = originalNumber = int(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = file.U32(start + 4 + 4 * uint64_t(i));
        if (offset == 0) continue;
        const ZubBackground* record = CheckedRecord(file, start, end, offset);
        if (!record) return Damaged("a tileset record");
        auto* tileset = new CTileset();
        tileset->LoadFromChunk(record, data);
        tilesets[i] = pOriginalTileset[i] = tileset;
        uint32_t name = 0;
        memcpy(&name, record, sizeof name);
        names[i] = file.Text(name);
    }
    return true;
}

void Tileset_InitTextures()
{
    for (CTileset* tileset : tilesets) {
        if (!tileset) continue;
        tileset->InitTexture();
        tileset->InitLocalTPE();
    }
}

void Tileset_FreeTextures()
{
    for (CTileset* tileset : tilesets)
        if (tileset) tileset->FreeTexture();
}

int Tileset_Number() { return number; }
int Tileset_Original_Number() { return originalNumber; }
bool Tileset_Exists(int index) { return Tileset_Data(index) != nullptr; }

CTileset* Tileset_Data(int index)
{
    return index >= 0 && index < number && size_t(index) < tilesets.size() ? tilesets[size_t(index)] : nullptr;
}

const char* Tileset_Name(int index)
{
    if (!Tileset_Data(index) || size_t(index) >= names.size()) return kUndefined;
    return names[size_t(index)].c_str();
}

int Tileset_Find(const char* name)
{
    for (int i = 0; i < number; ++i)
        if (Tileset_Data(i) && size_t(i) < names.size() && names[size_t(i)] == name) return i;
    return -1;
}

int Tileset_List(std::vector<int>& list)
{
    for (int i = 0; i < number; ++i)
        if (Tileset_Data(i)) list.push_back(i);
    return number;
}

bool Tileset_Delete(int index)
{
    CTileset* tileset = Tileset_Data(index);
    if (!tileset) return false;
    const auto slot = size_t(index);
    if (slot < pOriginalTileset.size() && pOriginalTileset[slot] == tileset) pOriginalTileset[slot] = nullptr;
    tileset->Free();
    tilesets[slot] = nullptr;
    if (slot < names.size()) names[slot].clear();
    return true;
}

void Tileset_Reset_to_Original(int index)
{
    if (index < 0 || index >= originalNumber || size_t(index) >= pOriginalTileset.size()) return;
    if (size_t(index) < tilesets.size()) tilesets[size_t(index)] = pOriginalTileset[size_t(index)];
}

void Tileset_Free() { DestroyAll(); }

void FINALIZE_Tileset()
{
    names.clear();
    Tileset_FreeTextures();
    DestroyAll();
}
