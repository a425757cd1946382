// Room layers and their elements, the pools they live in, and the layer
// manager that keeps them in order.
#pragma once

#include <cstdint>
#include <new>
#include <unordered_set>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Instance/ZubObject.h"

struct CRoom;
struct CInstance;
class IBuffer;

// Instances whose depth changed, each once, re-sorted at the next pass.
extern std::vector<CInstance*> g_InstanceChangeDepth;

// Layer kinds; each is a bit so drawing can select by mask.
enum : int32_t {
    LAYER_KIND_ROOM = 1,
    LAYER_KIND_UI_VIEW = 2,
    LAYER_KIND_UI_GUI = 4,
};

// Element kinds (low bits of the type word).
enum : int32_t {
    eLayerElementType_Undefined = 0,
    eLayerElementType_Background = 1,
    eLayerElementType_Instance = 2,
    eLayerElementType_OldTilemap = 3,
    eLayerElementType_Sprite = 4,
    eLayerElementType_Tilemap = 5,
    eLayerElementType_ParticleSystem = 6,
    eLayerElementType_Tile = 7,
    eLayerElementType_Sequence = 8,
    eLayerElementType_Text = 9,
};
constexpr int32_t LAYER_ELEMENT_KIND_MASK = 0xFFFF;
constexpr int32_t LAYER_ELEMENT_MARKED = 0x10000;

// Instance flag bits kept by the layer manager.
constexpr uint32_t INSTANCE_FLAG_ON_LAYER = 0x400;
constexpr uint32_t INSTANCE_FLAG_ON_UI_LAYER = 0x2000000;
constexpr uint32_t INSTANCE_FLAG_ON_GUI_LAYER = 0x4000000;
constexpr uint32_t INSTANCE_LAYER_FLAGS = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_ON_UI_LAYER | INSTANCE_FLAG_ON_GUI_LAYER;

// Link operations on lists of records with m_pNext and m_pPrev.
// Links item in front of before; at the end when before is null.
template <typename T>
void ListInsertBefore(LinkedList<T>& list, T* item, T* before)
{
    T* prev = before != nullptr ? static_cast<T*>(before->m_pPrev) : list.m_pLast;
    item->m_pNext = before;
    item->m_pPrev = prev;
    if (prev != nullptr)
        prev->m_pNext = item;
    else
        list.m_pFirst = item;
    if (before != nullptr)
        before->m_pPrev = item;
    else
        list.m_pLast = item;
    ++list.m_Count;
}

// Links item behind after; first when after is null.
template <typename T>
void ListInsertAfter(LinkedList<T>& list, T* item, T* after)
{
    ListInsertBefore(list, item, after != nullptr ? static_cast<T*>(after->m_pNext) : list.m_pFirst);
}

template <typename T>
void ListAppend(LinkedList<T>& list, T* item)
{
    ListInsertBefore(list, item, static_cast<T*>(nullptr));
}

template <typename T>
void ListPrepend(LinkedList<T>& list, T* item)
{
    ListInsertBefore(list, item, list.m_pFirst);
}

// The item must be in the list.
template <typename T>
void ListUnlink(LinkedList<T>& list, T* item)
{
    T* prev = static_cast<T*>(item->m_pPrev);
    T* next = static_cast<T*>(item->m_pNext);
    if (prev != nullptr)
        prev->m_pNext = next;
    else
        list.m_pFirst = next;
    if (next != nullptr)
        next->m_pPrev = prev;
    else
        list.m_pLast = prev;
    item->m_pNext = nullptr;
    item->m_pPrev = nullptr;
    --list.m_Count;
}

template <typename T>
T* ListPopFirst(LinkedList<T>& list)
{
    T* item = list.m_pFirst;
    if (item != nullptr) ListUnlink(list, item);
    return item;
}

// A tilemap cell word.
using TileData = uint32_t;
constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR = 0x10000000;
constexpr uint32_t TILE_FLIP = 0x20000000;
constexpr uint32_t TILE_ROTATE = 0x40000000;
constexpr uint32_t TILE_DEFAULT_MASK = 0x7FFFFFFF;

inline uint32_t TileIndex(TileData word) { return word & TILE_INDEX_MASK; }

// The effect a layer carries from the room data.
struct CLayerEffectInfo {
    struct Param {
        char* m_pName = nullptr;
        int32_t m_type = 0;  // 1 f32, 2 four-byte values, 3 bytes, 4 texts
        int32_t m_count = 0;
        void* m_pValues = nullptr;
    };

    char* m_pEffectType = nullptr;
    int32_t m_numParams = 0;
    Param* m_pParams = nullptr;
    bool m_bAffectsSingleLayerOnly = true;

    CLayerEffectInfo() = default;
    CLayerEffectInfo(const CLayerEffectInfo& other);
    CLayerEffectInfo& operator=(const CLayerEffectInfo&) = delete;
    ~CLayerEffectInfo();
};

struct CLayer;
struct CUILayerElement;

// Keeps a layer's script values reachable by the collector.
struct Layer_GCProxy : ZubObjectBase {
    CLayer* m_pLayer;

    explicit Layer_GCProxy(CLayer* layer);
    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
    // Forgets the layer and stops being a root.
    void Detach();
};

// Common head of every layer element. Returning an element to its pool runs
// its destructor, which frees what the element owns: the clip rectangle, a
// background record (new), a legacy tile array (zub_malloc), tilemap cells
// and texts (zub_malloc) unless they point into the game data.
struct CLayerElementBase {
    int32_t m_type = eLayerElementType_Undefined;
    int32_t m_id = -1;
    bool m_bVisible = true;
    bool m_bRuntimeDataInitialised = false;
    int32_t m_order = 0;
    const char* m_pName = nullptr;
    CLayer* m_pLayer = nullptr;
    CUILayerElement* m_pUIElement = nullptr;
    tagZubRECT* m_pClipRect = nullptr;
    CLayerElementBase* m_pNext = nullptr;
    CLayerElementBase* m_pPrev = nullptr;

    CLayerElementBase() = default;
    explicit CLayerElementBase(int32_t type) : m_type(type) {}
    CLayerElementBase(const CLayerElementBase&) = delete;
    CLayerElementBase& operator=(const CLayerElementBase&) = delete;
    virtual ~CLayerElementBase();

    int32_t Kind() const { return m_type & LAYER_ELEMENT_KIND_MASK; }
    void ReleaseClipRect();
};

// The data of a background element.
struct CBackHox2 {
    bool visible = true;
    bool foreground = false;
    int32_t index = -1;
    bool htiled = false;
    bool vtiled = false;
    float xscale = 1.0f;
    float yscale = 1.0f;
    bool stretch = false;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float imageIndex = 0.0f;
    float imageSpeed = 0.0f;
    int32_t speedType = 0;  // 1: frames per game frame; else per second
};

struct CLayerBackgroundElement : CLayerElementBase {
    CBackHox2* m_pBackground = nullptr;
    CLayerBackgroundElement() : CLayerElementBase(eLayerElementType_Background) {}
    ~CLayerBackgroundElement() override;
};

struct CLayerInstanceElement : CLayerElementBase {
    int32_t m_instanceID = -1;
    CInstance* m_pInstance = nullptr;
    CLayerInstanceElement() : CLayerElementBase(eLayerElementType_Instance) {}
};

// A runtime tile of a legacy tile list.
struct CTile {
    float x = 0.0f;
    float y = 0.0f;
    int32_t index = -1;
    int32_t xo = 0;
    int32_t yo = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    int32_t visible = 1;
};

constexpr int TILES_PER_SLAB = 32;

struct CTileSlab {
    CTile m_tiles[TILES_PER_SLAB];
    int32_t m_count = 0;
    CTileSlab* m_pNext = nullptr;
    CTileSlab* m_pPrev = nullptr;
};

// The legacy tile record: 48 bytes.
struct ZubTile {
    int32_t x, y;
    int32_t index;
    int32_t xo, yo, w, h;
    int32_t depth, id;
    float xscale, yscale;
    uint32_t colour;
};
static_assert(sizeof(ZubTile) == 48);

struct CLayerOldTilemapElement : CLayerElementBase {
    uint8_t* m_pTiles = nullptr;  // count, count pointers, then the records
    int32_t m_numTiles = 0;
    LinkedList<CTileSlab> m_Tiles;
    CLayerOldTilemapElement() : CLayerElementBase(eLayerElementType_OldTilemap) {}
    ~CLayerOldTilemapElement() override;
};

struct CLayerSpriteElement : CLayerElementBase {
    int32_t m_spriteIndex = -1;
    float m_sequencePos = 0.0f;
    float m_sequenceDir = 1.0f;
    float m_imageIndex = 0.0f;
    float m_imageSpeed = 1.0f;
    int32_t m_speedType = 0;
    float m_imageScaleX = 1.0f;
    float m_imageScaleY = 1.0f;
    float m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    uint8_t m_htiled = 0;
    uint8_t m_vtiled = 0;
    tagZubRECT m_tileRect{};
    CLayerSpriteElement() : CLayerElementBase(eLayerElementType_Sprite) {}
};

struct CLayerTilemapElement : CLayerElementBase {
    int32_t m_backgroundIndex = -1;
    int32_t m_collisionMaskIndex = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    float m_animationFrame = 0.0f;
    TileData* m_pTiles = nullptr;  // owned unless it points into the game data
    uint32_t m_tiledataMask = TILE_DEFAULT_MASK;
    CLayerTilemapElement() : CLayerElementBase(eLayerElementType_Tilemap) {}
    ~CLayerTilemapElement() override;
};

struct CLayerParticleElement : CLayerElementBase {
    int32_t m_systemID = -1;
    int32_t m_psIndex = -1;
    float m_imageScaleX = 1.0f;
    float m_imageScaleY = 1.0f;
    float m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    CLayerParticleElement() : CLayerElementBase(eLayerElementType_ParticleSystem) {}
};

struct CLayerTileElement : CLayerElementBase {
    uint8_t m_tileVisible = 0;
    int32_t m_index = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int32_t m_w = 0;
    int32_t m_h = 0;
    float m_imageScaleX = 1.0f;
    float m_imageScaleY = 1.0f;
    float m_spare = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFFFF;
    float m_imageAlpha = 1.0f;
    int32_t m_xo = 0;
    int32_t m_yo = 0;
    CLayerTileElement() : CLayerElementBase(eLayerElementType_Tile) {}
};

struct CLayerSequenceElement : CLayerElementBase {
    int32_t m_sequenceIndex = -1;
    int32_t m_instanceIndex = -1;
    float m_speedScale = 1.0f;
    int32_t m_speedType = 0;
    float m_imageScaleX = 1.0f;
    float m_imageScaleY = 1.0f;
    float m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_headPosition = 0.0f;
    uint16_t m_dirtyflags = 0;
    uint8_t m_headPosChanged = 0;
    CLayerSequenceElement() : CLayerElementBase(eLayerElementType_Sequence) {}
};

struct CLayerTextElement : CLayerElementBase {
    float m_x = 0.0f;
    float m_y = 0.0f;
    int32_t m_fontIndex = -1;
    float m_imageScaleX = 1.0f;
    float m_imageScaleY = 1.0f;
    float m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_xOrigin = 0.0f;
    float m_yOrigin = 0.0f;
    int32_t m_originMode = 0;
    const char* m_pText = nullptr;  // owned unless it points into the game data
    uint8_t m_alignH = 0;
    uint8_t m_alignV = 0;
    float m_charSpacing = 0.0f;
    float m_lineSpacing = 0.0f;
    float m_paragraphSpacing = 0.0f;
    float m_frameW = -1.0f;
    float m_frameH = -1.0f;
    bool m_wrap = false;
    int32_t m_wrapMode = 0;
    CLayerTextElement() : CLayerElementBase(eLayerElementType_Text) {}
    ~CLayerTextElement() override;
};

struct CLayer {
    int32_t m_id = -1;
    int32_t m_depth = 0;
    float m_xoffset = 0.0f;
    float m_yoffset = 0.0f;
    float m_hspeed = 0.0f;
    float m_vspeed = 0.0f;
    bool m_visible = true;
    bool m_beingRemoved = false;
    int32_t m_viewportX = 0, m_viewportY = 0, m_viewportW = 0, m_viewportH = 0;
    float m_viewX = 0.0f, m_viewY = 0.0f, m_viewW = 0.0f, m_viewH = 0.0f;
    bool m_dynamic = false;
    int32_t m_kind = LAYER_KIND_ROOM;
    const char* m_pName = nullptr;  // owned unless it points into the game data
    RValue m_beginScript;
    RValue m_endScript;
    bool m_effectEnabled = true;
    bool m_effectToBeEnabled = true;
    RValue m_effect;
    CLayerEffectInfo* m_pEffectInfo = nullptr;
    int32_t m_shaderID = -1;
    int32_t m_effectPS = -1;
    LinkedList<CLayerElementBase> m_elements;
    CLayer* m_pNext = nullptr;
    CLayer* m_pPrev = nullptr;
    Layer_GCProxy* m_pGCProxy = nullptr;

    CLayer();
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;
    ~CLayer();

    bool IsGuiLayer() const { return m_kind != LAYER_KIND_ROOM; }

    void SetBeginScript(const RValue& value);
    void SetEndScript(const RValue& value);
    void SetEffect(const RValue& value);
    void SetView();
    void RestoreView();

private:
    void SetScriptValue(RValue& slot, const RValue& value);
};

// A free list of records of one kind that refills itself, doubling its
// growth each time.
template <typename T>
struct ObjectPool {
    LinkedList<T> m_free;
    int m_growCount = 0;
    int m_allocated = 0;  // records made so far

    T* GetFromPool()
    {
        if (m_free.m_pFirst == nullptr) Refill();
        return ListPopFirst(m_free);
    }
    // Resets the record to its defaults; it is reused first.
    void ReturnToPool(T* item)
    {
        item->~T();
        new (item) T();
        ListPrepend(m_free, item);
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) ListPrepend(m_free, new T());
        m_allocated += count;
    }
    void Refill()
    {
        Fill(m_growCount);
        m_growCount *= 2;
    }
    void CleanPool()
    {
        while (T* item = ListPopFirst(m_free)) delete item;
    }
};

struct CLayerManager {
    static ObjectPool<CLayer> m_LayerPool;
    static ObjectPool<CLayerBackgroundElement> m_BackgroundElementPool;
    static ObjectPool<CLayerInstanceElement> m_InstanceElementPool;
    static ObjectPool<CLayerOldTilemapElement> m_OldTilemapElementPool;
    static ObjectPool<CLayerSpriteElement> m_SpriteElementPool;
    static ObjectPool<CLayerTilemapElement> m_TilemapElementPool;
    static ObjectPool<CLayerParticleElement> m_ParticleElementPool;
    static ObjectPool<CLayerTileElement> m_TileElementPool;
    static ObjectPool<CLayerSequenceElement> m_SequenceElementPool;
    static ObjectPool<CLayerTextElement> m_TextElementPool;
    static ObjectPool<CTileSlab> m_TilePool;

    static int m_CurrentLayerID;
    static int m_LayerIDWatermark;
    static int m_CurrentElementID;
    static bool m_bInitialised;
    static int m_nTargetRoom;
    static uint32_t m_TiledataMask;
    static bool m_ForceDepth;
    static float m_ForcedDepth;
    static CInstance* m_pScriptInstance;
    // Destroys an instance whose element was removed with the destroy request.
    using DestroyInstanceFn = void (*)(CInstance* instance);
    static DestroyInstanceFn ms_pDestroyInstance;

    // Pools, ids and the script instance.
    static void Init();
    // Registers the layer, element and tilemap built-ins in their fixed order.
    static void InitLayerFunctions();
    static void Close();
    static void ReleaseScriptInstance();
    // Makes the script instance when the layer's scripts need one.
    static void CreateScriptInstanceFor(const CLayer* layer);
    static int NextLayerID();
    static int NextElementID() { return m_CurrentElementID++; }
    static void SetLayerIndexWatermark(int id) { m_LayerIDWatermark = id; }

    static CLayerBackgroundElement* GetNewBackgroundElement();
    static CLayerInstanceElement* GetNewInstanceElement();
    static CLayerOldTilemapElement* GetNewOldTilemapElement();
    static CLayerSpriteElement* GetNewSpriteElement();
    static CLayerTilemapElement* GetNewTilemapElement();
    static CLayerParticleElement* GetNewParticleElement();
    static CLayerTileElement* GetNewTileElement();
    static CLayerSequenceElement* GetNewSequenceElement();
    static CLayerTextElement* GetNewTextElement();
    static LinkedList<CTileSlab> GetTilesFromPool(int count);
    static void ReturnTilesToPool(LinkedList<CTileSlab>& tiles);
    // Resets the element and returns it to the pool of its kind; false for
    // an unknown kind.
    static bool ReturnElementToPool(CLayerElementBase* element);
    static void ReturnLayerToPool(CLayer* layer);

    // Layers.
    static void InsertLayerIntoActiveList(CRoom* room, CLayer* layer);
    static CLayer* AddLayer(CRoom* room, int depth, const char* name, int kind = LAYER_KIND_ROOM);
    static CLayer* AddDynamicLayer(CRoom* room, int depth);
    static void RenameLayer(CLayer* layer, const char* name);
    static void RemoveLayer(CRoom* room, int layerID, bool unused);
    static void ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge);
    static void ChangeLayerDepth(CRoom* room, int layerID, int depth, bool merge);
    static CLayer* GetLayerFromID(CRoom* room, int id);
    static CLayer* GetLayerFromName(CRoom* room, const char* name);
    static int GetLayerDepth(CRoom* room, int id);
    static CLayer* GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly);
    static int GetNumLayersInRoom(const CRoom* room);
    static CLayer* GetNthLayerInRoom(CRoom* room, int n);

    // Elements.
    static void AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atEnd);
    static int AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData);
    static int AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                    bool useDynamicLayer);
    static void MoveElement(CRoom* room, CLayerElementBase* element, CLayer* layer);
    static void RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance,
                              bool takeOutOfRemovalSet);
    static void RemoveElement(CRoom* room, int elementID, bool freeEmptyDynamicLayer, bool destroyInstance,
                              bool takeOutOfRemovalSet);
    static void RemoveElement(CRoom* room, CLayerElementBase* element, bool freeEmptyDynamicLayer,
                              bool destroyInstance, bool takeOutOfRemovalSet);
    static void MarkElementForRemoval(CLayerElementBase* element);
    // Removes the marked elements from the current room and empties the set.
    static void ProcessLayerElementDeletedList();
    static CLayerElementBase* GetElementFromID(CRoom* room, int id, CLayer** outLayer = nullptr);
    static CLayerElementBase* GetElementFromID(CLayer* layer, int id);
    static CLayerElementBase* GetElementFromName(CRoom* room, const char* name, CLayer** outLayer = nullptr);
    static CLayerElementBase* GetElementFromName(CLayer* layer, const char* name);
    static CLayerElementBase* GetFirstElementOfType(CLayer* layer, int kind);

    // Target room and forced depth.
    static CRoom* GetTargetRoomObj();
    static void SetForcedDepth(float depth);

    // Instances on layers.
    static void AddInstance(CRoom* room, CInstance* instance);
    static void AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance, int order = 0);
    static void UpdateInstanceActivation(CRoom* room, CInstance* instance);
    static void SortDeactivatedInstances(CLayer* layer);
    static void RemoveDisconnectedInstances(CRoom* room, CLayer* layer);
    static void RemoveInstance(CRoom* room, CInstance* instance);
    static void RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance);
    static void RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int instanceID);
    static void ChangeInstanceDepth(CRoom* room, CInstance* instance);
    static int GetLayerIDForInstance(CRoom* room, int instanceID);

    // Room layers from the game data, copies and runtime data.
    static void BuildRoomLayers(CRoom* room, const uint8_t* layerList);
    static int GetLayerCount(const CRoom* room);
    static void DuplicateRoomLayers(CRoom* dest, CRoom* source);
    static void BuildRoomLayerRuntimeData(CRoom* room);
    static void BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element);
    static void CleanRoomLayerRuntimeData(CRoom* room);
    static void CleanElementRuntimeData(CRoom* room, CLayerElementBase* element);
    static void BuildBackgroundElementRuntimeData(CRoom* room, CLayer* layer, CLayerBackgroundElement* element);
    static void BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer, CLayerInstanceElement* element);
    static void BuildOldTilemapElementRuntimeData(CRoom* room, CLayer* layer, CLayerOldTilemapElement* element);
    static void BuildSpriteElementRuntimeData(CRoom* room, CLayer* layer, CLayerSpriteElement* element);
    static void BuildTilemapElementRuntimeData(CRoom* room, CLayer* layer, CLayerTilemapElement* element);
    static void BuildParticleElementRuntimeData(CRoom* room, CLayer* layer, CLayerParticleElement* element);
    static void BuildTileElementRuntimeData(CRoom* room, CLayer* layer, CLayerTileElement* element);
    static void BuildSequenceElementRuntimeData(CRoom* room, CLayer* layer, CLayerSequenceElement* element);
    static void BuildTextElementRuntimeData(CRoom* room, CLayer* layer, CLayerTextElement* element);
    static void CleanBackgroundElementRuntimeData(CRoom* room, CLayerBackgroundElement* element);
    static void CleanInstanceElementRuntimeData(CRoom* room, CLayerInstanceElement* element);
    static void CleanOldTilemapElementRuntimeData(CRoom* room, CLayerOldTilemapElement* element);
    static void CleanSpriteElementRuntimeData(CRoom* room, CLayerSpriteElement* element);
    static void CleanTilemapElementRuntimeData(CRoom* room, CLayerTilemapElement* element);
    static void CleanParticleElementRuntimeData(CRoom* room, CLayerParticleElement* element);
    static void CleanTileElementRuntimeData(CRoom* room, CLayerTileElement* element);
    static void CleanSequenceElementRuntimeData(CRoom* room, CLayerSequenceElement* element);
    static void CleanTextElementRuntimeData(CRoom* room, CLayerTextElement* element);
    static void CleanRoomLayers(CRoom* room);
    static void TransitionUILayers(CRoom* room);
    static void RestoreUILayers(CRoom* room);
    static CLayer* DeSerializeLayer(CRoom* room, IBuffer* buffer);

private:
    static CLayer* NewRunTimeLayer(int depth, bool dynamic, int kind);
    static void PlaceOnOrdinaryLayer(CRoom* room, CLayer* layer, CLayerElementBase* element);
    static void PlaceByOrder(CLayer* layer, CLayerElementBase* element);
    static void ForgetElement(CRoom* room, CLayerElementBase* element);
    static void DetachInstanceElement(CRoom* room, CLayerInstanceElement* element, CInstance* instance,
                                      bool destroyInstance);
    static void UnlinkAndFreeLayer(CRoom* room, CLayer* layer);
    static void MoveLayerForward(CRoom* room, CLayer* layer, bool merge);
    static void MoveLayerBack(CRoom* room, CLayer* layer, bool merge);
    static void MergeLayer(CRoom* room, CLayer* from, CLayer* into);
};

// Layers carried from one room to the next.
extern LinkedList<CLayer> g_TransitioningUILayers;
// Elements marked for removal at the end of the event stage.
extern std::unordered_set<CLayerElementBase*> g_LayerElementDeletedList;

// Frees a text unless it points into the game data.
void FreeOwnedLayerText(const char* text);

int ConvertFileEffectParamType(int fileKind, int* elementSize, int* elementCount);
void DecodeTileMap(const uint8_t* coded, TileData* dest, int cellCount);
bool ElementsHaveLoop(const LinkedList<CLayerElementBase>& list);
bool IsLayerListInOrder(const CRoom* room);
