#include "Files/Room/Room_LayersBuild.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t LAYER_RECORD = 48;
constexpr uint32_t PARAM_ENTRY = 12;
constexpr uint32_t BACKGROUND_DATA = 40;
constexpr uint32_t TILEMAP_HEADER = 12;
constexpr uint32_t ASSET_LISTS = 20;
constexpr uint32_t TILE_RECORD = 48;
constexpr uint32_t SPRITE_RECORD = 44;
constexpr uint32_t SEQUENCE_RECORD = 44;
constexpr uint32_t PARTICLE_RECORD = 36;
constexpr uint32_t TEXT_RECORD = 80;

enum : int32_t {
    TYPE_BACKGROUND = 1,
    TYPE_INSTANCES = 2,
    TYPE_ASSETS = 3,
    TYPE_TILEMAP = 4,
    TYPE_EFFECT = 6,
};

enum : int32_t { PARAM_NUMBER = 0, PARAM_COLOUR = 1, PARAM_TEXT = 2 };
constexpr int PARAM_TYPE_FLOAT = 1;
constexpr int PARAM_TYPE_TEXT = 4;

// ---- reading the file ----

const char* TextAt(const WadView& file, uint32_t offset) { return offset != 0 ? file.Text(offset) : nullptr; }

uint32_t BlendOf(uint32_t colour) { return colour & 0xFFFFFF; }
float AlphaOf(uint32_t colour) { return static_cast<float>(colour >> 24) / 255.0f; }
float IntAsFloat(const WadView& file, uint64_t at) { return static_cast<float>(file.I32(at)); }

void Skipped(const char* what, uint64_t at) {
    dbg_csol.Output("Room layers: %s at %llu is not inside the file\n", what, static_cast<unsigned long long>(at));
}

// ---- effect parameters ----

struct ParamEntry {
    int32_t kind;
    uint32_t name;
    const char* value;
};

bool IsImageParam(const char* value) {
    return value != nullptr && (std::strstr(value, ".png") != nullptr || std::strstr(value, ".jpg") != nullptr);
}

std::vector<ParamEntry> ReadParamEntries(const WadView& file, uint64_t at, int32_t count) {
    std::vector<ParamEntry> entries;
    for (int32_t i = 0; i < count; ++i, at += PARAM_ENTRY)
        entries.push_back({file.I32(at), file.U32(at + 4), TextAt(file, file.U32(at + 8))});
    return entries;
}

// Distinct names, image entries included in the comparison.
int CountParams(const std::vector<ParamEntry>& entries) {
    int count = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (IsImageParam(entries[i].value)) continue;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = entries[j].name == entries[i].name;
        if (!seen) ++count;
    }
    return count;
}

template <typename T>
T* GrowValues(CLayerEffectInfo::Param& param, int more) {
    param.m_pValues = zub_realloc(param.m_pValues, sizeof(T) * static_cast<size_t>(param.m_count + more));
    T* added = static_cast<T*>(param.m_pValues) + param.m_count;
    param.m_count += more;
    return added;
}

float NumberFromText(const char* text) {
    ZubRValue value;
    ZubCreateString(&value, text != nullptr ? text : "");
    return ZubGetFloat(&value, 0);
}

// "#RRGGBBAA"-style text read as one hexadecimal number, low byte first.
void ColourFromText(const char* text, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = 0.0f;
    if (text == nullptr || text[0] != '#') return;
    std::vector<char> hex(std::strlen(text) + 3);
    std::snprintf(hex.data(), hex.size(), "0x%s", text + 1);
    ZubRValue value;
    ZubCreateString(&value, hex.data());
    const uint32_t word = ZubGetUint32(&value, 0);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((word >> (8 * i)) & 0xFF) / 255.0f;
}

void AppendParamValues(CLayerEffectInfo::Param& param, const ParamEntry& entry) {
    switch (entry.kind) {
        case PARAM_NUMBER: *GrowValues<float>(param, 1) = NumberFromText(entry.value); break;
        case PARAM_COLOUR: ColourFromText(entry.value, GrowValues<float>(param, 4)); break;
        case PARAM_TEXT: *GrowValues<char*>(param, 1) = zub_strdup(entry.value != nullptr ? entry.value : ""); break;
        default: break;
    }
}

// Entries of one name that are not consecutive, and entries whose kind does
// not match the parameter they continue, are dropped.
void FillParams(const WadView& file, CLayerEffectInfo* info, const std::vector<ParamEntry>& entries) {
    int index = -1;
    uint32_t lastName = 0;
    bool dropping = false;
    for (const ParamEntry& entry : entries) {
        if (IsImageParam(entry.value)) continue;
        const int type = ConvertFileEffectParamType(entry.kind, nullptr, nullptr);
        if (index < 0 || entry.name != lastName) {
            lastName = entry.name;
            dropping = index + 1 >= info->m_numParams;
            if (dropping) continue;
            CLayerEffectInfo::Param& param = info->m_pParams[++index];
            const char* name = TextAt(file, entry.name);
            param.m_pName = zub_strdup(name != nullptr ? name : "");
            param.m_type = type;
        }
        if (dropping || info->m_pParams[index].m_type != type) continue;
        AppendParamValues(info->m_pParams[index], entry);
    }
}

CLayerEffectInfo* ReadEffectInfo(const WadView& file, uint32_t typeName, uint64_t paramsAt, int32_t paramCount) {
    auto* info = new CLayerEffectInfo();
    const char* name = TextAt(file, typeName);
    info->m_pEffectType = zub_strdup(name != nullptr ? name : "");
    const std::vector<ParamEntry> entries = ReadParamEntries(file, paramsAt, paramCount);
    info->m_numParams = CountParams(entries);
    info->m_pParams = info->m_numParams > 0 ? new CLayerEffectInfo::Param[info->m_numParams] : nullptr;
    FillParams(file, info, entries);
    return info;
}

// ---- elements from the file ----

void AddBuilt(CRoom* room, CLayer* layer, CLayerElementBase* element) {
    element->m_id = CLayerManager::NextElementID();
    CLayerManager::AddElementToLayer(room, layer, element, false);
}

void BuildBackground(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    if (!file.Holds(at, BACKGROUND_DATA)) {
        Skipped("background data", at);
        return;
    }
    auto* data = new CBackHox2();
    data->visible = file.I32(at) != 0;
    data->foreground = file.I32(at + 4) != 0;
    data->index = file.I32(at + 8);
    data->htiled = file.I32(at + 12) != 0;
    data->vtiled = file.I32(at + 16) != 0;
    data->stretch = file.I32(at + 20) != 0;
    const uint32_t colour = file.U32(at + 24);
    data->blend = BlendOf(colour);
    data->alpha = AlphaOf(colour);
    data->imageIndex = file.F32(at + 28);
    data->imageSpeed = file.F32(at + 32);
    data->speedType = file.I32(at + 36);
    CLayerBackgroundElement* element = CLayerManager::GetNewBackgroundElement();
    element->m_pBackground = data;
    element->m_pName = layer->m_pName;
    AddBuilt(room, layer, element);
}

void BuildInstances(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    if (!file.Holds(at, 4)) {
        Skipped("instance list", at);
        return;
    }
    const uint32_t count = file.U32(at);
    if (!file.Holds(at + 4, 4ull * count)) {
        Skipped("instance list", at);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CLayerInstanceElement* element = CLayerManager::GetNewInstanceElement();
        element->m_instanceID = file.I32(at + 4 + 4ull * i);
        AddBuilt(room, layer, element);
    }
}

void BuildTile(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    CLayerTileElement* element = CLayerManager::GetNewTileElement();
    element->m_tileVisible = 1;
    element->m_x = IntAsFloat(file, at);
    element->m_y = IntAsFloat(file, at + 4);
    element->m_index = file.I32(at + 8);
    element->m_xo = file.I32(at + 12);
    element->m_yo = file.I32(at + 16);
    element->m_w = file.I32(at + 20);
    element->m_h = file.I32(at + 24);
    element->m_imageScaleX = file.F32(at + 36);
    element->m_imageScaleY = file.F32(at + 40);
    const uint32_t colour = file.U32(at + 44);
    element->m_imageBlend = BlendOf(colour);
    element->m_imageAlpha = AlphaOf(colour);
    AddBuilt(room, layer, element);
}

// Position, scale and colour, which sprite and sequence records keep at the
// same offsets.
template <typename Element>
void ReadPlacement(Element* element, const WadView& file, uint64_t at) {
    element->m_x = IntAsFloat(file, at + 8);
    element->m_y = IntAsFloat(file, at + 12);
    element->m_imageScaleX = file.F32(at + 16);
    element->m_imageScaleY = file.F32(at + 20);
    const uint32_t colour = file.U32(at + 24);
    element->m_imageBlend = BlendOf(colour);
    element->m_imageAlpha = AlphaOf(colour);
}

void BuildSprite(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    CLayerSpriteElement* element = CLayerManager::GetNewSpriteElement();
    element->m_pName = TextAt(file, file.U32(at));
    element->m_spriteIndex = file.I32(at + 4);
    ReadPlacement(element, file, at);
    element->m_imageSpeed = file.F32(at + 28);
    element->m_speedType = file.I32(at + 32);
    element->m_imageIndex = file.F32(at + 36);
    element->m_sequencePos = element->m_imageIndex;
    element->m_imageAngle = file.F32(at + 40);
    AddBuilt(room, layer, element);
}

void BuildSequence(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    CLayerSequenceElement* element = CLayerManager::GetNewSequenceElement();
    element->m_pName = TextAt(file, file.U32(at));
    element->m_sequenceIndex = file.I32(at + 4);
    ReadPlacement(element, file, at);
    element->m_speedScale = file.F32(at + 28);
    element->m_speedType = file.I32(at + 32);
    element->m_headPosition = file.F32(at + 36);
    element->m_imageAngle = file.F32(at + 40);
    AddBuilt(room, layer, element);
}

void BuildParticle(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    CLayerParticleElement* element = CLayerManager::GetNewParticleElement();
    element->m_pName = TextAt(file, file.U32(at));
    element->m_systemID = file.I32(at + 4);
    element->m_psIndex = file.I32(at + 8);
    element->m_x = IntAsFloat(file, at + 12);
    element->m_y = IntAsFloat(file, at + 16);
    element->m_imageScaleX = file.F32(at + 20);
    element->m_imageScaleY = file.F32(at + 24);
    const uint32_t colour = file.U32(at + 28);
    element->m_imageBlend = BlendOf(colour);
    element->m_imageAlpha = AlphaOf(colour);
    element->m_imageAngle = file.F32(at + 32);
    AddBuilt(room, layer, element);
}

void BuildText(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    CLayerTextElement* element = CLayerManager::GetNewTextElement();
    element->m_pName = TextAt(file, file.U32(at));
    element->m_x = IntAsFloat(file, at + 4);
    element->m_y = IntAsFloat(file, at + 8);
    element->m_fontIndex = file.I32(at + 12);
    element->m_imageScaleX = file.F32(at + 16);
    element->m_imageScaleY = file.F32(at + 20);
    element->m_imageAngle = file.F32(at + 24);
    const uint32_t colour = file.U32(at + 28);
    element->m_imageBlend = BlendOf(colour);
    element->m_imageAlpha = AlphaOf(colour);
    element->m_xOrigin = file.F32(at + 32);
    element->m_yOrigin = file.F32(at + 36);
    element->m_pText = TextAt(file, file.U32(at + 40));
    const uint32_t alignment = file.U32(at + 44);
    element->m_alignH = static_cast<uint8_t>(alignment & 0xFF);
    element->m_alignV = static_cast<uint8_t>((alignment >> 8) & 0xFF);
    element->m_charSpacing = file.F32(at + 48);
    element->m_lineSpacing = file.F32(at + 52);
    element->m_paragraphSpacing = file.F32(at + 56);
    element->m_frameW = file.F32(at + 60);
    element->m_frameH = file.F32(at + 64);
    element->m_wrap = file.I32(at + 68) != 0;
    element->m_wrapMode = file.I32(at + 72);
    element->m_originMode = file.I32(at + 76);
    AddBuilt(room, layer, element);
}

using RecordBuilder = void (*)(CRoom*, CLayer*, const WadView&, uint64_t);

void BuildAssetList(CRoom* room, CLayer* layer, const WadView& file, uint32_t listAt, uint32_t recordSize,
                    RecordBuilder build) {
    if (listAt == 0) return;
    if (!file.Holds(listAt, 4) || !file.Holds(listAt + 4ull, 4ull * file.U32(listAt))) {
        Skipped("asset list", listAt);
        return;
    }
    const uint32_t count = file.U32(listAt);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = file.U32(listAt + 4ull + 4ull * i);
        if (!file.Holds(at, recordSize)) {
            Skipped("asset record", at);
            continue;
        }
        build(room, layer, file, at);
    }
}

void BuildAssets(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    if (!file.Holds(at, ASSET_LISTS)) {
        Skipped("asset lists", at);
        return;
    }
    BuildAssetList(room, layer, file, file.U32(at), TILE_RECORD, BuildTile);
    BuildAssetList(room, layer, file, file.U32(at + 4), SPRITE_RECORD, BuildSprite);
    BuildAssetList(room, layer, file, file.U32(at + 8), SEQUENCE_RECORD, BuildSequence);
    BuildAssetList(room, layer, file, file.U32(at + 12), PARTICLE_RECORD, BuildParticle);
    BuildAssetList(room, layer, file, file.U32(at + 16), TEXT_RECORD, BuildText);
}

// The cells stay run-coded in the file until the room is copied.
void BuildTilemap(CRoom* room, CLayer* layer, const WadView& file, uint64_t at) {
    if (!file.Holds(at, TILEMAP_HEADER)) {
        Skipped("tilemap data", at);
        return;
    }
    const int32_t tileset = file.I32(at);
    if (tileset < 0) return;
    CLayerTilemapElement* element = CLayerManager::GetNewTilemapElement();
    element->m_backgroundIndex = tileset;
    element->m_mapWidth = file.I32(at + 4);
    element->m_mapHeight = file.I32(at + 8);
    element->m_pTiles = reinterpret_cast<TileData*>(const_cast<uint8_t*>(file.base) + at + TILEMAP_HEADER);
    element->m_pName = layer->m_pName;
    AddBuilt(room, layer, element);
}

void BuildTypeData(CRoom* room, CLayer* layer, const WadView& file, int32_t type, uint64_t at) {
    switch (type) {
        case TYPE_BACKGROUND: BuildBackground(room, layer, file, at); break;
        case TYPE_INSTANCES: BuildInstances(room, layer, file, at); break;
        case TYPE_ASSETS: BuildAssets(room, layer, file, at); break;
        case TYPE_TILEMAP: BuildTilemap(room, layer, file, at); break;
        case TYPE_EFFECT:
            if (layer->m_pEffectInfo != nullptr) layer->m_pEffectInfo->m_bAffectsSingleLayerOnly = false;
            break;
        default: break;
    }
}

void BuildLayer(CRoom* room, const WadView& file, uint32_t at) {
    if (!file.Holds(at, LAYER_RECORD)) {
        Skipped("layer record", at);
        return;
    }
    const int32_t paramCount = file.I32(at + 44);
    const uint64_t paramBytes = PARAM_ENTRY * static_cast<uint64_t>(paramCount);
    if (paramCount < 0 || !file.Holds(at + LAYER_RECORD, paramBytes)) {
        Skipped("effect parameters", at);
        return;
    }
    const uint64_t typeAt = at + LAYER_RECORD + paramBytes;
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    layer->m_pName = TextAt(file, file.U32(at));
    layer->m_id = file.I32(at + 4);
    layer->m_depth = file.I32(at + 12);
    layer->m_xoffset = file.F32(at + 16);
    layer->m_yoffset = file.F32(at + 20);
    layer->m_hspeed = file.F32(at + 24);
    layer->m_vspeed = file.F32(at + 28);
    layer->m_visible = file.I32(at + 32) != 0;
    layer->m_effectEnabled = layer->m_effectToBeEnabled = file.I32(at + 36) != 0;
    const uint32_t effectType = file.U32(at + 40);
    if (effectType != 0) layer->m_pEffectInfo = ReadEffectInfo(file, effectType, at + LAYER_RECORD, paramCount);
    BuildTypeData(room, layer, file, file.I32(at + 8), typeAt);
    CLayerManager::InsertLayerIntoActiveList(room, layer);
    if (layer->m_id > CLayerManager::m_LayerIDWatermark) CLayerManager::m_LayerIDWatermark = layer->m_id;
}

// ---- copies ----

template <typename K, typename V, int N>
void EmptyMap(CHashMap<K, V, N>& map) {
    std::vector<K> keys;
    for (auto& slot : map) keys.push_back(slot.key);
    for (K key : keys) map.Delete(key);
}

void CopyHead(CLayerElementBase* to, const CLayerElementBase* from) {
    to->m_id = from->m_id;
    to->m_pName = from->m_pName;
}

void CopyVisible(CLayerElementBase* to, const CLayerElementBase* from) { to->m_bVisible = from->m_bVisible; }

// The scale, angle, blend and alpha that sprites, particle systems, sequences
// and texts share.
template <typename Element>
void CopyImage(Element* to, const Element* from) {
    to->m_imageScaleX = from->m_imageScaleX;
    to->m_imageScaleY = from->m_imageScaleY;
    to->m_imageAngle = from->m_imageAngle;
    to->m_imageBlend = from->m_imageBlend;
    to->m_imageAlpha = from->m_imageAlpha;
}

CLayerElementBase* CopyBackground(const CLayerBackgroundElement* from) {
    if (from->m_pBackground == nullptr) return nullptr;
    CLayerBackgroundElement* to = CLayerManager::GetNewBackgroundElement();
    to->m_pBackground = new CBackHox2(*from->m_pBackground);
    return to;
}

CLayerElementBase* CopyInstance(const CLayerInstanceElement* from) {
    CLayerInstanceElement* to = CLayerManager::GetNewInstanceElement();
    to->m_instanceID = from->m_instanceID;
    return to;
}

// The tile array block: a count padded to a pointer, the pointers, the records.
uint8_t* CopyTileArray(const uint8_t* from) {
    int32_t count = 0;
    std::memcpy(&count, from, sizeof count);
    if (count < 0) count = 0;
    const size_t header = sizeof(void*);
    const size_t n = static_cast<size_t>(count);
    auto* block = static_cast<uint8_t*>(zub_malloc(header + n * sizeof(void*) + n * sizeof(ZubTile)));
    std::memcpy(block, &count, sizeof count);
    auto** pointers = reinterpret_cast<const ZubTile**>(block + header);
    const auto* const* sourcePointers = reinterpret_cast<const ZubTile* const*>(from + header);
    auto* records = reinterpret_cast<ZubTile*>(block + header + n * sizeof(void*));
    for (size_t i = 0; i < n; ++i) {
        records[i] = *sourcePointers[i];
        pointers[i] = &records[i];
    }
    return block;
}

CLayerElementBase* CopyOldTilemap(const CLayerOldTilemapElement* from) {
    if (from->m_pTiles == nullptr && from->m_Tiles.m_Count == 0) return nullptr;
    CLayerOldTilemapElement* to = CLayerManager::GetNewOldTilemapElement();
    if (from->m_pTiles != nullptr) to->m_pTiles = CopyTileArray(from->m_pTiles);
    to->m_numTiles = from->m_numTiles;
    for (const CTileSlab* slab = from->m_Tiles.m_pFirst; slab != nullptr; slab = slab->m_pNext) {
        CTileSlab* copy = CLayerManager::m_TilePool.GetFromPool();
        std::memcpy(copy->m_tiles, slab->m_tiles, sizeof copy->m_tiles);
        copy->m_count = slab->m_count;
        ListAppend(to->m_Tiles, copy);
    }
    to->m_bRuntimeDataInitialised = from->m_Tiles.m_Count > 0;
    return to;
}

CLayerElementBase* CopySprite(const CLayerSpriteElement* from) {
    CLayerSpriteElement* to = CLayerManager::GetNewSpriteElement();
    to->m_spriteIndex = from->m_spriteIndex;
    to->m_imageIndex = from->m_imageIndex;
    to->m_sequencePos = from->m_imageIndex;
    to->m_imageSpeed = from->m_imageSpeed;
    to->m_speedType = from->m_speedType;
    CopyImage(to, from);
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    return to;
}

// Cells decoded from the file's run coding, or copied when they are not in it.
TileData* CopyCells(const CLayerTilemapElement* from) {
    const int64_t cells = static_cast<int64_t>(from->m_mapWidth) * from->m_mapHeight;
    if (from->m_mapWidth <= 0 || from->m_mapHeight <= 0 || cells > INT32_MAX || from->m_pTiles == nullptr)
        return nullptr;
    auto* to = static_cast<TileData*>(zub_calloc(static_cast<size_t>(cells), sizeof(TileData)));
    const auto* coded = reinterpret_cast<const uint8_t*>(from->m_pTiles);
    if (MemoryInWad(coded))
        DecodeTileMap(coded, to, static_cast<int>(cells));
    else
        std::memcpy(to, from->m_pTiles, static_cast<size_t>(cells) * sizeof(TileData));
    return to;
}

CLayerElementBase* CopyTilemap(const CLayerTilemapElement* from) {
    CLayerTilemapElement* to = CLayerManager::GetNewTilemapElement();
    to->m_backgroundIndex = from->m_backgroundIndex;
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    to->m_mapWidth = from->m_mapWidth;
    to->m_mapHeight = from->m_mapHeight;
    to->m_animationFrame = from->m_animationFrame;
    to->m_pTiles = CopyCells(from);
    return to;
}

CLayerElementBase* CopyParticle(const CLayerParticleElement* from) {
    CLayerParticleElement* to = CLayerManager::GetNewParticleElement();
    CopyVisible(to, from);
    to->m_systemID = from->m_systemID;
    to->m_psIndex = from->m_psIndex;
    CopyImage(to, from);
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    return to;
}

CLayerElementBase* CopyTile(const CLayerTileElement* from) {
    CLayerTileElement* to = CLayerManager::GetNewTileElement();
    CopyVisible(to, from);
    to->m_tileVisible = from->m_tileVisible;
    to->m_index = from->m_index;
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    to->m_w = from->m_w;
    to->m_h = from->m_h;
    to->m_imageScaleX = from->m_imageScaleX;
    to->m_imageScaleY = from->m_imageScaleY;
    to->m_spare = from->m_spare;
    to->m_imageBlend = from->m_imageBlend;
    to->m_imageAlpha = from->m_imageAlpha;
    to->m_xo = from->m_xo;
    to->m_yo = from->m_yo;
    return to;
}

CLayerElementBase* CopySequence(const CLayerSequenceElement* from) {
    CLayerSequenceElement* to = CLayerManager::GetNewSequenceElement();
    CopyVisible(to, from);
    to->m_sequenceIndex = from->m_sequenceIndex;
    to->m_instanceIndex = from->m_instanceIndex;
    to->m_speedScale = from->m_speedScale;
    to->m_speedType = from->m_speedType;
    CopyImage(to, from);
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    to->m_headPosition = from->m_headPosition;
    return to;
}

// A text owned by the source gets its own copy, so that each element frees
// only its own.
CLayerElementBase* CopyText(const CLayerTextElement* from) {
    CLayerTextElement* to = CLayerManager::GetNewTextElement();
    CopyVisible(to, from);
    to->m_x = from->m_x;
    to->m_y = from->m_y;
    to->m_fontIndex = from->m_fontIndex;
    CopyImage(to, from);
    to->m_xOrigin = from->m_xOrigin;
    to->m_yOrigin = from->m_yOrigin;
    to->m_originMode = from->m_originMode;
    to->m_pText = from->m_pText == nullptr || MemoryInWad(from->m_pText) ? from->m_pText : zub_strdup(from->m_pText);
    to->m_alignH = from->m_alignH;
    to->m_alignV = from->m_alignV;
    to->m_charSpacing = from->m_charSpacing;
    to->m_lineSpacing = from->m_lineSpacing;
    to->m_paragraphSpacing = from->m_paragraphSpacing;
    to->m_frameW = from->m_frameW;
    to->m_frameH = from->m_frameH;
    to->m_wrap = from->m_wrap;
    to->m_wrapMode = from->m_wrapMode;
    return to;
}

CLayerElementBase* CopyElement(const CLayerElementBase* from) {
    switch (from->Kind()) {
        case eLayerElementType_Background: return CopyBackground(static_cast<const CLayerBackgroundElement*>(from));
        case eLayerElementType_Instance: return CopyInstance(static_cast<const CLayerInstanceElement*>(from));
        case eLayerElementType_OldTilemap: return CopyOldTilemap(static_cast<const CLayerOldTilemapElement*>(from));
        case eLayerElementType_Sprite: return CopySprite(static_cast<const CLayerSpriteElement*>(from));
        case eLayerElementType_Tilemap: return CopyTilemap(static_cast<const CLayerTilemapElement*>(from));
        case eLayerElementType_ParticleSystem: return CopyParticle(static_cast<const CLayerParticleElement*>(from));
        case eLayerElementType_Tile: return CopyTile(static_cast<const CLayerTileElement*>(from));
        case eLayerElementType_Sequence: return CopySequence(static_cast<const CLayerSequenceElement*>(from));
        case eLayerElementType_Text: return CopyText(static_cast<const CLayerTextElement*>(from));
        default: return nullptr;
    }
}

CLayer* CopyLayer(CRoom* dest, const CLayer* from) {
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    layer->m_id = from->m_id;
    layer->m_depth = from->m_depth;
    layer->m_kind = from->m_kind;
    layer->m_xoffset = from->m_xoffset;
    layer->m_yoffset = from->m_yoffset;
    layer->m_hspeed = from->m_hspeed;
    layer->m_vspeed = from->m_vspeed;
    layer->m_visible = from->m_visible;
    layer->SetBeginScript(from->m_beginScript);
    layer->SetEndScript(from->m_endScript);
    layer->m_effectEnabled = from->m_effectEnabled;
    layer->m_effectToBeEnabled = from->m_effectToBeEnabled;
    layer->SetEffect(from->m_effect);
    layer->m_shaderID = from->m_shaderID;
    if (from->m_pEffectInfo != nullptr) layer->m_pEffectInfo = new CLayerEffectInfo(*from->m_pEffectInfo);
    CLayerManager::CreateScriptInstanceFor(layer);
    layer->m_pName = from->m_pName == nullptr || MemoryInWad(from->m_pName) ? from->m_pName : zub_strdup(from->m_pName);
    for (const CLayerElementBase* element = from->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        CLayerElementBase* copy = CopyElement(element);
        if (copy == nullptr) continue;
        CopyHead(copy, element);
        CLayerManager::AddElementToLayer(dest, layer, copy, false);
    }
    return layer;
}

// ---- runtime data ----

// Another element of the instance on a layer of the room, which gives way.
void DropOldInstanceElement(CRoom* room, CInstance* instance, const CLayerInstanceElement* keep) {
    CLayer* layer = CLayerManager::GetLayerFromID(room, instance->i_layer);
    if ((instance->i_flags & INSTANCE_FLAG_ON_LAYER) == 0 || layer == nullptr) return;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        if (element == keep || element->Kind() != eLayerElementType_Instance ||
            static_cast<CLayerInstanceElement*>(element)->m_pInstance != instance)
            continue;
        ListUnlink(layer->m_elements, element);
        room->m_LayerElementLookup.Delete(element->m_id);
        if (room->m_pLastLayerElementLookedUp == element) room->m_pLastLayerElementLookedUp = nullptr;
        if ((element->m_type & LAYER_ELEMENT_MARKED) != 0) g_LayerElementDeletedList.erase(element);
        CLayerManager::ReturnElementToPool(element);
        return;
    }
}

std::vector<std::pair<CLayer*, CLayerElementBase*>> AllElements(CRoom* room) {
    std::vector<std::pair<CLayer*, CLayerElementBase*>> all;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
        for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
            all.emplace_back(layer, element);
    return all;
}

void OfferInstances(CRoom* room, const CRoomInstanceList& list) {
    for (CInstance* instance = list.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        CLayerManager::AddInstance(room, instance);
}

void TileFromRecord(CTile& tile, const ZubTile& record) {
    tile.x = static_cast<float>(record.x);
    tile.y = static_cast<float>(record.y);
    tile.index = record.index;
    tile.xo = record.xo;
    tile.yo = record.yo;
    tile.w = record.w;
    tile.h = record.h;
    tile.depth = record.depth;
    tile.id = record.id;
    tile.xscale = record.xscale;
    tile.yscale = record.yscale;
    tile.blend = BlendOf(record.colour);
    tile.alpha = AlphaOf(record.colour);
    tile.visible = 1;
}

}  // namespace

// ---------------------------------------------------------------- decoding

int ConvertFileEffectParamType(int fileKind, int* elementSize, int* elementCount) {
    const int type = fileKind == PARAM_TEXT ? PARAM_TYPE_TEXT : PARAM_TYPE_FLOAT;
    if (elementSize != nullptr && elementCount != nullptr) {
        *elementSize = fileKind == PARAM_TEXT ? 8 : 4;
        *elementCount = fileKind == PARAM_COLOUR ? 4 : 1;
    }
    return type;
}

void DecodeTileRuns(const uint8_t* coded, uint64_t codedBytes, TileData* dest, int cellCount) {
    int64_t described = 0;
    uint64_t at = 0;
    while (described < cellCount && at < codedBytes) {
        const uint8_t header = coded[at++];
        const bool run = (header & 0x80) != 0;
        const int64_t cells = run ? (header & 0x7F) + 1 : header;
        for (int64_t i = 0; i < cells; ++i) {
            const uint64_t wordAt = run ? at : at + 4 * static_cast<uint64_t>(i);
            if (wordAt + 4 > codedBytes) break;
            if (described + i < cellCount) std::memcpy(&dest[described + i], coded + wordAt, sizeof(TileData));
        }
        at += run ? 4 : 4 * static_cast<uint64_t>(cells);
        described += cells;
    }
    if (described != cellCount)
        dbg_csol.Output("size mismatch got %d expected %d - sz=%d\n", static_cast<int>(described), cellCount,
                        static_cast<int>(cellCount - described));
}

// Coded words in the loaded file are read no further than its end.
void DecodeTileMap(const uint8_t* coded, TileData* dest, int cellCount) {
    const uint64_t limit = MemoryInWad(coded) ? static_cast<uint64_t>(g_pWADEndAddress - coded) : UINT64_MAX;
    DecodeTileRuns(coded, limit, dest, cellCount);
}

// ---------------------------------------------------------------- building

void BuildRoomLayersFromFile(CRoom* room, const WadView& file, uint32_t listOffset) {
    if (room == nullptr || listOffset == 0) return;
    if (!CLayerManager::m_bInitialised) CLayerManager::Init();
    if (!file.Holds(listOffset, 4) || !file.Holds(listOffset + 4ull, 4ull * file.U32(listOffset))) {
        Skipped("layer list", listOffset);
        return;
    }
    const uint32_t count = file.U32(listOffset);
    for (uint32_t i = 0; i < count; ++i) BuildLayer(room, file, file.U32(listOffset + 4ull + 4ull * i));
}

void CLayerManager::BuildRoomLayers(CRoom* room, const uint8_t* layerList) {
    const WadView file = WadView::Loaded();
    uint64_t offset = 0;
    if (room == nullptr || layerList == nullptr || !file.OffsetOf(layerList, 4, offset)) return;
    BuildRoomLayersFromFile(room, file, static_cast<uint32_t>(offset));
}

void ClearRoomLayerMaps(CRoom* room) {
    EmptyMap(room->m_LayerLookup);
    EmptyMap(room->m_LayerElementLookup);
    EmptyMap(room->m_LayerInstanceElementLookup);
    room->m_pLastLayerElementLookedUp = nullptr;
}

void CLayerManager::DuplicateRoomLayers(CRoom* dest, CRoom* source) {
    if (dest == nullptr || source == nullptr) return;
    if (!m_bInitialised) Init();
    CleanRoomLayers(dest);
    ClearRoomLayerMaps(dest);
    dest->ClearEffectLayerIDs();
    for (const CLayer* from = source->m_Layers.m_pFirst; from != nullptr; from = from->m_pNext) {
        CLayer* layer = CopyLayer(dest, from);
        ListAppend(dest->m_Layers, layer);
        dest->m_LayerLookup.Insert(layer->m_id, layer);
    }
}

// ---------------------------------------------------------------- runtime data

void CLayerManager::BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element) {
    if (element == nullptr || element->m_bRuntimeDataInitialised) return;
    switch (element->Kind()) {
        case eLayerElementType_Background:
            return BuildBackgroundElementRuntimeData(room, layer, static_cast<CLayerBackgroundElement*>(element));
        case eLayerElementType_Instance:
            return BuildInstanceElementRuntimeData(room, layer, static_cast<CLayerInstanceElement*>(element));
        case eLayerElementType_OldTilemap:
            return BuildOldTilemapElementRuntimeData(room, layer, static_cast<CLayerOldTilemapElement*>(element));
        case eLayerElementType_Sprite:
            return BuildSpriteElementRuntimeData(room, layer, static_cast<CLayerSpriteElement*>(element));
        case eLayerElementType_Tilemap:
            return BuildTilemapElementRuntimeData(room, layer, static_cast<CLayerTilemapElement*>(element));
        case eLayerElementType_ParticleSystem:
            return BuildParticleElementRuntimeData(room, layer, static_cast<CLayerParticleElement*>(element));
        case eLayerElementType_Tile:
            return BuildTileElementRuntimeData(room, layer, static_cast<CLayerTileElement*>(element));
        case eLayerElementType_Sequence:
            return BuildSequenceElementRuntimeData(room, layer, static_cast<CLayerSequenceElement*>(element));
        case eLayerElementType_Text:
            return BuildTextElementRuntimeData(room, layer, static_cast<CLayerTextElement*>(element));
        default: return;
    }
}

void CLayerManager::BuildBackgroundElementRuntimeData(CRoom*, CLayer*, CLayerBackgroundElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer, CLayerInstanceElement* element) {
    CInstance* instance = element->m_instanceID >= 0 ? CInstance::Find(element->m_instanceID) : nullptr;
    if (instance == nullptr) return;
    if (room != nullptr) {
        DropOldInstanceElement(room, instance, element);
        room->m_LayerInstanceElementLookup.Insert(element->m_instanceID, element);
    }
    element->m_pInstance = instance;
    Layer_SetInstanceLayer(instance, layer);
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildOldTilemapElementRuntimeData(CRoom*, CLayer*, CLayerOldTilemapElement* element) {
    int32_t count = 0;
    if (element->m_pTiles != nullptr) std::memcpy(&count, element->m_pTiles, sizeof count);
    element->m_Tiles = GetTilesFromPool(count);
    const auto* const* records = reinterpret_cast<const ZubTile* const*>(element->m_pTiles + sizeof(void*));
    CTileSlab* slab = element->m_Tiles.m_pFirst;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && i % TILES_PER_SLAB == 0) slab = slab->m_pNext;
        TileFromRecord(slab->m_tiles[slab->m_count++], *records[i]);
    }
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildSpriteElementRuntimeData(CRoom*, CLayer*, CLayerSpriteElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildTilemapElementRuntimeData(CRoom*, CLayer*, CLayerTilemapElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

// No particle system assets exist yet, so no element makes a system.
void CLayerManager::BuildParticleElementRuntimeData(CRoom*, CLayer*, CLayerParticleElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildTileElementRuntimeData(CRoom*, CLayer*, CLayerTileElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

// Sequence instances do not exist yet: the element waits unbuilt.
void CLayerManager::BuildSequenceElementRuntimeData(CRoom*, CLayer*, CLayerSequenceElement*) {}

void CLayerManager::BuildTextElementRuntimeData(CRoom*, CLayer*, CLayerTextElement* element) {
    element->m_bRuntimeDataInitialised = true;
}

void CLayerManager::BuildRoomLayerRuntimeData(CRoom* room) {
    if (room == nullptr) return;
    for (auto [layer, element] : AllElements(room))
        if (element->m_id != -1) BuildElementRuntimeData(room, layer, element);
    OfferInstances(room, room->m_Active);
    OfferInstances(room, room->m_Deactive);
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr;) {
        CLayer* next = layer->m_pNext;
        RemoveDisconnectedInstances(room, layer);
        layer = next;
    }
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
        SortDeactivatedInstances(layer);
}

void CLayerManager::CleanElementRuntimeData(CRoom* room, CLayerElementBase* element) {
    if (element == nullptr || !element->m_bRuntimeDataInitialised) return;
    switch (element->Kind()) {
        case eLayerElementType_Background:
            CleanBackgroundElementRuntimeData(room, static_cast<CLayerBackgroundElement*>(element));
            break;
        case eLayerElementType_Instance:
            CleanInstanceElementRuntimeData(room, static_cast<CLayerInstanceElement*>(element));
            break;
        case eLayerElementType_OldTilemap:
            CleanOldTilemapElementRuntimeData(room, static_cast<CLayerOldTilemapElement*>(element));
            break;
        case eLayerElementType_Sprite:
            CleanSpriteElementRuntimeData(room, static_cast<CLayerSpriteElement*>(element));
            break;
        case eLayerElementType_Tilemap:
            CleanTilemapElementRuntimeData(room, static_cast<CLayerTilemapElement*>(element));
            break;
        case eLayerElementType_ParticleSystem:
            CleanParticleElementRuntimeData(room, static_cast<CLayerParticleElement*>(element));
            break;
        case eLayerElementType_Tile: CleanTileElementRuntimeData(room, static_cast<CLayerTileElement*>(element)); break;
        case eLayerElementType_Sequence:
            CleanSequenceElementRuntimeData(room, static_cast<CLayerSequenceElement*>(element));
            break;
        case eLayerElementType_Text: CleanTextElementRuntimeData(room, static_cast<CLayerTextElement*>(element)); break;
        default: break;
    }
    element->m_bRuntimeDataInitialised = false;
}

void CLayerManager::CleanBackgroundElementRuntimeData(CRoom*, CLayerBackgroundElement*) {}

void CLayerManager::CleanInstanceElementRuntimeData(CRoom*, CLayerInstanceElement* element) {
    CInstance* instance = element->m_instanceID >= 0 ? CInstance::Find(element->m_instanceID) : nullptr;
    if (instance != nullptr) Layer_ClearInstanceLayer(instance);
    element->m_pInstance = nullptr;
}

void CLayerManager::CleanOldTilemapElementRuntimeData(CRoom*, CLayerOldTilemapElement* element) {
    ReturnTilesToPool(element->m_Tiles);
}

void CLayerManager::CleanSpriteElementRuntimeData(CRoom*, CLayerSpriteElement*) {}
void CLayerManager::CleanTilemapElementRuntimeData(CRoom*, CLayerTilemapElement*) {}
void CLayerManager::CleanParticleElementRuntimeData(CRoom*, CLayerParticleElement*) {}
void CLayerManager::CleanTileElementRuntimeData(CRoom*, CLayerTileElement*) {}

void CLayerManager::CleanSequenceElementRuntimeData(CRoom* room, CLayerSequenceElement* element) {
    if (room != nullptr) room->RemoveSeqInstance(element->m_id);
}

void CLayerManager::CleanTextElementRuntimeData(CRoom*, CLayerTextElement*) {}

void CLayerManager::CleanRoomLayerRuntimeData(CRoom* room) {
    if (room == nullptr) return;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
        if (layer->m_kind != LAYER_KIND_ROOM) continue;
        for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
            CleanElementRuntimeData(room, element);
    }
    ReleaseScriptInstance();
}

// ---------------------------------------------------------------- tearing down

void CLayerManager::CleanRoomLayers(CRoom* room) {
    if (room == nullptr) return;
    while (CLayer* layer = room->m_Layers.m_pFirst) {
        if (layer->m_kind == LAYER_KIND_ROOM)
            while (CLayerElementBase* element = layer->m_elements.m_pFirst)
                RemoveElement(room, layer, element, false, true);
        ListUnlink(room->m_Layers, layer);
        if (layer->m_kind == LAYER_KIND_ROOM)
            ReturnLayerToPool(layer);
        else
            ListAppend(g_TransitioningUILayers, layer);
    }
    ClearRoomLayerMaps(room);
}

void CLayerManager::TransitionUILayers(CRoom* room) {
    if (room == nullptr) return;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr;) {
        CLayer* next = layer->m_pNext;
        if (layer->m_kind != LAYER_KIND_ROOM) {
            ListUnlink(room->m_Layers, layer);
            room->m_LayerLookup.Delete(layer->m_id);
            ListAppend(g_TransitioningUILayers, layer);
        }
        layer = next;
    }
}

void CLayerManager::RestoreUILayers(CRoom* room) {
    if (room == nullptr) return;
    while (CLayer* layer = g_TransitioningUILayers.m_pLast) {
        ListUnlink(g_TransitioningUILayers, layer);
        InsertLayerIntoActiveList(room, layer);
        for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
            room->m_LayerElementLookup.Insert(element->m_id, element);
            if (element->Kind() == eLayerElementType_Sequence) room->AddSeqInstance(element->m_id);
            if (element->Kind() == eLayerElementType_Instance) {
                auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
                room->m_LayerInstanceElementLookup.Insert(instanceElement->m_instanceID, instanceElement);
            }
        }
    }
}

// ---------------------------------------------------------------- one step

namespace {

// Frames to advance this step: per game frame for speed type 1, else per second.
float FramesThisStep(float speed, int speedType) {
    if (speedType == 1) return speed;
    const double fps = g_GameTimer.GetFPS();
    return fps > 0.0 ? static_cast<float>(speed / fps) : 0.0f;
}

float AdvanceImage(float image, float speed, int speedType, int sprite) {
    const CSprite* data = Sprite_Data(sprite);
    const int frames = data != nullptr ? data->numFrames : 0;
    return fwrap(image + FramesThisStep(speed, speedType), static_cast<float>(frames));
}

void StepElement(CLayerElementBase* element) {
    if (element->Kind() == eLayerElementType_Background) {
        CBackHox2* back = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
        if (back != nullptr)
            back->imageIndex = AdvanceImage(back->imageIndex, back->imageSpeed, back->speedType, back->index);
    } else if (element->Kind() == eLayerElementType_Sprite) {
        auto* sprite = static_cast<CLayerSpriteElement*>(element);
        sprite->m_sequencePos =
            AdvanceImage(sprite->m_sequencePos, sprite->m_imageSpeed, sprite->m_speedType, sprite->m_spriteIndex);
        sprite->m_imageIndex = sprite->m_sequencePos;
    }
}

}  // namespace

void Room_UpdateLayers(CRoom* room) {
    if (room == nullptr) return;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
        layer->m_xoffset += layer->m_hspeed;
        layer->m_yoffset += layer->m_vspeed;
        for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
            StepElement(element);
    }
}
