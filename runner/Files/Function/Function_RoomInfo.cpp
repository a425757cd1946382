#include "Files/Function/Function_RoomInfo.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Files/Tags/TagManager.h"

namespace {

constexpr uint32_t kMembers = ERV_Enumerable | ERV_Configurable | ERV_Writable;
constexpr int kNoCode = -1;

struct Options {
    bool views = true, instances = true, layers = true, elements = true, tiles = true, running = false;
};

bool Option(int argc, RValue* args, int index, bool fallback) {
    if (argc <= index || args[index].Kind() == VALUE_UNDEFINED) return fallback;
    return ZubGetBool(args, index);
}

RValue NewStruct() {
    RValue value{};
    ZubSetInstance(&value);
    return value;
}

RValue NewArray() {
    RValue value{};
    CreateArray(&value, 0);
    return value;
}

// Moves an owned value into a member or an array element.
void Put(ZubObjectBase* into, const char* name, RValue value) {
    into->Add(name, value, kMembers);
    FREE_RValue(&value);
}

void Push(RValue& array, RValue value) {
    AddRValueToArray(&array, &value);
    FREE_RValue(&value);
}

RValue Reference(uint32_t tag, int32_t index) {
    RValue value{};
    SetResultRef(value, tag, index);
    return value;
}

void Number(ZubObjectBase* into, const char* name, double value) { into->Add(name, value, kMembers); }
void Flag(ZubObjectBase* into, const char* name, bool value) { into->Add(name, value, kMembers); }

// 100000 plus a stored code entry (entry + 1, 0 for none), or -1.
double StoredCode(int32_t entryPlusOne) { return entryPlusOne > 0 ? CALLABLE_SCRIPT_BASE + entryPlusOne - 1 : kNoCode; }

// The function index of a callable value, else -1 (an effect struct too).
double Callable(const RValue& value) {
    if (!RValue_IsCallable(&value)) return kNoCode;
    return value.Kind() == VALUE_OBJECT ? MethodGetIndex(&value) : INT32_RValue(&value);
}

RValue View(const CViewHox* view) {
    RValue value = NewStruct();
    ZubObjectBase* s = value.pObj;
    Flag(s, "visible", view->m_visible);
    Number(s, "xview", view->m_viewX), Number(s, "yview", view->m_viewY);
    Number(s, "wview", view->m_viewW), Number(s, "hview", view->m_viewH);
    Number(s, "xport", view->m_portX), Number(s, "yport", view->m_portY);
    Number(s, "wport", view->m_portW), Number(s, "hport", view->m_portH);
    Number(s, "hborder", view->m_borderH), Number(s, "vborder", view->m_borderV);
    Number(s, "hspeed", view->m_speedH), Number(s, "vspeed", view->m_speedV);
    const int followed = view->m_objectIndex;
    Put(s, "object", Reference(followed < CALLABLE_SCRIPT_BASE ? REF_OBJECT : REF_INSTANCE, followed));
    Number(s, "cameraID", view->m_cameraId);
    return value;
}

// The map's tile words, decoded from the file's run-length form when the
// data still lies in the game data.
RValue Tiles(const CLayerTilemapElement* map) {
    RValue tiles = NewArray();
    const int64_t count = int64_t{map->m_mapWidth} * map->m_mapHeight;
    if (count <= 0 || map->m_pTiles == nullptr) return tiles;
    std::vector<int64_t> words;
    words.reserve(static_cast<size_t>(count));
    if (!MemoryInWad(map->m_pTiles)) {
        for (int64_t i = 0; i < count; ++i) words.push_back(map->m_pTiles[i]);
    } else {
        const auto* at = reinterpret_cast<const uint8_t*>(map->m_pTiles);
        const auto* end = g_pWADEndAddress;
        auto word = [](const uint8_t* p) { return int64_t{p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24}; };
        while (static_cast<int64_t>(words.size()) < count && at < end) {
            const uint8_t control = *at++;
            if ((control & 0x80) != 0) {
                if (end - at < 4) break;
                for (int r = 0; r <= (control & 0x7F) && static_cast<int64_t>(words.size()) < count; ++r)
                    words.push_back(word(at));
                at += 4;
            } else {
                for (int r = 0; r < control && static_cast<int64_t>(words.size()) < count && end - at >= 4; ++r, at += 4)
                    words.push_back(word(at));
            }
        }
    }
    words.resize(static_cast<size_t>(count), 0);
    for (int64_t i = count - 1; i >= 0; --i) {
        RValue* cell = ARRAY_LVAL_RValue(&tiles, static_cast<int>(i));
        cell->kind = VALUE_INT64;
        cell->v64 = words[static_cast<size_t>(i)];
    }
    return tiles;
}

void ElementMembers(ZubObjectBase* s, const CLayerElementBase* element, const Options& options) {
    switch (element->Kind()) {
    case eLayerElementType_Background: {
        const CBackHox2* b = static_cast<const CLayerBackgroundElement*>(element)->m_pBackground;
        if (b == nullptr) return;
        Flag(s, "visible", b->visible);
        Put(s, "sprite_index", Reference(AssetRef(eAssetType_Sprite), b->index));
        Flag(s, "htiled", b->htiled), Flag(s, "vtiled", b->vtiled);
        Number(s, "xscale", b->xscale), Number(s, "yscale", b->yscale);
        Flag(s, "stretch", b->stretch);
        Number(s, "blendColour", b->blend), Number(s, "blendAlpha", b->alpha);
        Number(s, "image_index", b->imageIndex), Number(s, "image_speed", b->imageSpeed);
        Number(s, "speed_type", b->speedType);
        return;
    }
    case eLayerElementType_Instance:
        Put(s, "inst_id", Reference(REF_INSTANCE, static_cast<const CLayerInstanceElement*>(element)->m_instanceID));
        return;
    case eLayerElementType_Sprite: {
        const auto* e = static_cast<const CLayerSpriteElement*>(element);
        Put(s, "sprite_index", Reference(AssetRef(eAssetType_Sprite), e->m_spriteIndex));
        Number(s, "image_index", e->m_imageIndex), Number(s, "image_speed", e->m_imageSpeed);
        Number(s, "speed_type", e->m_speedType);
        Number(s, "image_xscale", e->m_imageScaleX), Number(s, "image_yscale", e->m_imageScaleY);
        Number(s, "image_angle", e->m_imageAngle), Number(s, "image_blend", e->m_imageBlend);
        Number(s, "image_alpha", e->m_imageAlpha), Number(s, "x", e->m_x), Number(s, "y", e->m_y);
        return;
    }
    case eLayerElementType_Tilemap: {
        const auto* e = static_cast<const CLayerTilemapElement*>(element);
        Number(s, "x", e->m_x), Number(s, "y", e->m_y);
        Number(s, "width", e->m_mapWidth), Number(s, "height", e->m_mapHeight);
        Number(s, "data_mask", e->m_tiledataMask);
        Put(s, "tileset_index", Reference(AssetRef(eAssetType_TileSet), e->m_backgroundIndex));
        if (options.tiles) Put(s, "tiles", Tiles(e));
        return;
    }
    case eLayerElementType_ParticleSystem: {
        const auto* e = static_cast<const CLayerParticleElement*>(element);
        Number(s, "x", e->m_x), Number(s, "y", e->m_y);
        Put(s, "ps", Reference(AssetRef(eAssetType_ParticleSystem), e->m_psIndex));
        Number(s, "xscale", e->m_imageScaleX), Number(s, "yscale", e->m_imageScaleY);
        Number(s, "angle", e->m_imageAngle), Number(s, "blend", e->m_imageBlend), Number(s, "alpha", e->m_imageAlpha);
        return;
    }
    case eLayerElementType_Tile: {
        const auto* e = static_cast<const CLayerTileElement*>(element);
        Flag(s, "visible", e->m_tileVisible != 0);
        Put(s, "sprite_index", Reference(AssetRef(eAssetType_Sprite), e->m_index));
        Number(s, "x", e->m_x), Number(s, "y", e->m_y), Number(s, "width", e->m_w), Number(s, "height", e->m_h);
        Number(s, "image_xscale", e->m_imageScaleX), Number(s, "image_yscale", e->m_imageScaleY);
        Number(s, "image_angle", e->m_spare), Number(s, "image_blend", e->m_imageBlend);
        Number(s, "image_alpha", static_cast<int>(e->m_imageAlpha));
        Number(s, "xo", e->m_xo), Number(s, "yo", e->m_yo);
        return;
    }
    case eLayerElementType_Sequence: {
        const auto* e = static_cast<const CLayerSequenceElement*>(element);
        Put(s, "seq_id", Reference(AssetRef(eAssetType_Sequence), e->m_sequenceIndex));
        Number(s, "image_speed", e->m_speedScale), Number(s, "speedType", e->m_speedType);
        Number(s, "image_xscale", e->m_imageScaleX), Number(s, "image_yscale", e->m_imageScaleY);
        Number(s, "image_angle", e->m_imageAngle), Number(s, "image_blend", e->m_imageBlend);
        Number(s, "image_alpha", static_cast<int>(e->m_imageAlpha));
        Number(s, "x", static_cast<int>(e->m_x)), Number(s, "y", static_cast<int>(e->m_y));
        Number(s, "head_position", static_cast<int>(e->m_headPosition));
        return;
    }
    default: return;
    }
}

RValue Element(const CLayerElementBase* element, const Options& options) {
    RValue value = NewStruct();
    if (element->m_pName != nullptr) value.pObj->Add("name", element->m_pName, kMembers);
    Number(value.pObj, "id", element->m_id);
    Number(value.pObj, "type", element->Kind());
    ElementMembers(value.pObj, element, options);
    return value;
}

RValue EffectInfo(const CLayerEffectInfo& info) {
    RValue value = NewStruct();
    ZubObjectBase* s = value.pObj;
    s->Add("name", info.m_pEffectType != nullptr ? info.m_pEffectType : "", kMembers);
    Flag(s, "singleLayerOnly", info.m_bAffectsSingleLayerOnly);
    RValue params = NewArray();
    for (int p = 0; p < info.m_numParams; ++p) {
        const CLayerEffectInfo::Param& param = info.m_pParams[p];
        RValue entry = NewStruct();
        entry.pObj->Add("name", param.m_pName != nullptr ? param.m_pName : "", kMembers);
        RValue values = NewArray();
        for (int i = 0; i < param.m_count; ++i) {
            RValue v{};
            switch (param.m_type) {
            case 1: v.kind = VALUE_REAL, v.val = static_cast<const float*>(param.m_pValues)[i]; break;
            case 2: v.kind = VALUE_INT32, v.v32 = static_cast<const int32_t*>(param.m_pValues)[i]; break;
            case 3: v.kind = VALUE_BOOL, v.val = static_cast<const uint8_t*>(param.m_pValues)[i] != 0; break;
            case 4: ZubCreateString(&v, static_cast<const char* const*>(param.m_pValues)[i]); break;
            default: v.kind = VALUE_REAL, v.val = 0.0; break;
            }
            Push(values, v);
        }
        Put(entry.pObj, "values", values);
        Push(params, entry);
    }
    Put(s, "effectParams", params);
    return value;
}

RValue Layer(const CLayer* layer, const Options& options) {
    RValue value = NewStruct();
    ZubObjectBase* s = value.pObj;
    Number(s, "id", layer->m_id);
    s->Add("name", layer->m_pName != nullptr ? layer->m_pName : "", kMembers);
    Number(s, "depth", layer->m_depth);
    Number(s, "xoffset", layer->m_xoffset), Number(s, "yoffset", layer->m_yoffset);
    Number(s, "hspeed", layer->m_hspeed), Number(s, "vspeed", layer->m_vspeed);
    Flag(s, "visible", layer->m_visible);
    Number(s, "beginScript", Callable(layer->m_beginScript));
    Number(s, "endScript", Callable(layer->m_endScript));
    Number(s, "effect", Callable(layer->m_effect));
    Flag(s, "effectEnabled", layer->m_effectEnabled);
    Flag(s, "effectToBeEnabled", layer->m_effectToBeEnabled);
    Put(s, "shaderID", Reference(AssetRef(eAssetType_Shader), layer->m_shaderID));
    if (layer->m_pEffectInfo != nullptr) Put(s, "effectInfo", EffectInfo(*layer->m_pEffectInfo));
    if (!options.elements) return value;
    RValue elements = NewArray();
    for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
        Push(elements, Element(e, options));
    Put(s, "elements", elements);
    return value;
}

RValue Instance(const ZubRoomInstance5& record) {
    RValue value = NewStruct();
    ZubObjectBase* s = value.pObj;
    Number(s, "x", record.x), Number(s, "y", record.y);
    s->Add("object_index", Object_Exists(record.objectIndex) ? Object_Name(record.objectIndex) : "<undefined>",
           kMembers);
    Number(s, "creation_code", StoredCode(record.creationCode));
    Number(s, "pre_creation_code", StoredCode(record.preCreateCode));
    Number(s, "xscale", record.scaleX), Number(s, "yscale", record.scaleY);
    Number(s, "image_speed", record.imageSpeed), Number(s, "image_index", record.imageIndex);
    Number(s, "colour", record.colour), Number(s, "angle", record.angle);
    Put(s, "id", Reference(REF_INSTANCE, record.id));
    return value;
}

const CRoom* RoomRecord(int index, bool running) {
    if (!running) return Room_Data(index);
    if (index == Current_Room && Run_Room != nullptr) return Run_Room;
    if (index >= 0 && index < static_cast<int>(Run_Room_List.size()) && Run_Room_List[size_t(index)] != nullptr)
        return Run_Room_List[size_t(index)];
    return Room_Data(index);
}

}  // namespace

void F_RoomGetInfo(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int index = AssetArgBounded(args, 0, eAssetType_Room, Room_Number());
    Options options;
    options.views = Option(argc, args, 1, true);
    options.instances = Option(argc, args, 2, true);
    options.layers = Option(argc, args, 3, true);
    options.elements = Option(argc, args, 4, true);
    options.tiles = Option(argc, args, 5, true);
    options.running = Option(argc, args, 6, false);
    const CRoom* room = RoomRecord(index, options.running);
    if (room == nullptr) return;
    FREE_RValue(&result);
    ZubSetInstance(&result);
    ZubObjectBase* s = result.pObj;
    Number(s, "width", room->m_width), Number(s, "height", room->m_height);
    Flag(s, "persistent", room->m_persistent);
    Number(s, "creationCode", room->m_pCode != nullptr ? CALLABLE_SCRIPT_BASE + room->m_pCode->m_index : kNoCode);
    Flag(s, "physicsWorld", room->m_physicsWorld);
    Number(s, "physicsGravityX", room->m_physicsGravityX), Number(s, "physicsGravityY", room->m_physicsGravityY);
    Number(s, "physicsPixToMeters", room->m_physicsPixToMeters);
    Flag(s, "enableViews", room->m_enableViews);
    Flag(s, "clearViewportBackground", room->m_clearViews);
    if (options.views) {
        RValue views = NewArray();
        for (const CViewHox* view : room->m_Views) {
            static const CViewHox kNone{};
            Push(views, View(view != nullptr ? view : &kNone));
        }
        Put(s, "views", views);
    }
    if (options.layers) {
        RValue layers = NewArray();
        for (const CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
            Push(layers, Layer(layer, options));
        Put(s, "layers", layers);
    }
    if (options.instances) {
        RValue instances = NewArray();
        const int64_t count = room->m_pStorage != nullptr ? room->m_pStorage->m_count : 0;
        for (int64_t i = 0; i < count; ++i)
            if (const ZubRoomInstance5* record = room->m_pStorage->m_records[i]) Push(instances, Instance(*record));
        Put(s, "instances", instances);
    }
}
