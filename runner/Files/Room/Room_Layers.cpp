#include "Files/Room/Room_Layers.h"

#include <cmath>
#include <cstring>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/VM_GC.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Room/Wad.h"
#include "Platform/MemoryManager.h"

std::vector<CInstance*> g_InstanceChangeDepth;
LinkedList<CLayer> g_TransitioningUILayers;
std::unordered_set<CLayerElementBase*> g_LayerElementDeletedList;

ObjectPool<CLayer> CLayerManager::m_LayerPool;
ObjectPool<CLayerBackgroundElement> CLayerManager::m_BackgroundElementPool;
ObjectPool<CLayerInstanceElement> CLayerManager::m_InstanceElementPool;
ObjectPool<CLayerOldTilemapElement> CLayerManager::m_OldTilemapElementPool;
ObjectPool<CLayerSpriteElement> CLayerManager::m_SpriteElementPool;
ObjectPool<CLayerTilemapElement> CLayerManager::m_TilemapElementPool;
ObjectPool<CLayerParticleElement> CLayerManager::m_ParticleElementPool;
ObjectPool<CLayerTileElement> CLayerManager::m_TileElementPool;
ObjectPool<CLayerSequenceElement> CLayerManager::m_SequenceElementPool;
ObjectPool<CLayerTextElement> CLayerManager::m_TextElementPool;
ObjectPool<CTileSlab> CLayerManager::m_TilePool;

int CLayerManager::m_CurrentLayerID = 0;
int CLayerManager::m_LayerIDWatermark = 0;
int CLayerManager::m_CurrentElementID = 0;
bool CLayerManager::m_bInitialised = false;
int CLayerManager::m_nTargetRoom = -1;
uint32_t CLayerManager::m_TiledataMask = TILE_DEFAULT_MASK;
bool CLayerManager::m_ForceDepth = false;
float CLayerManager::m_ForcedDepth = 0.0f;
CInstance* CLayerManager::m_pScriptInstance = nullptr;

namespace {

void SetReal(RValue& value, double number)
{
    value.kind = VALUE_REAL;
    value.flags = 0;
    value.val = number;
}

void SetUndefined(RValue& value)
{
    value.kind = VALUE_UNDEFINED;
    value.flags = 0;
    value.v64 = 0;
}

bool IsNumberKind(uint32_t kind)
{
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

double NumberOf(const RValue& value)
{
    switch (value.Kind()) {
    case VALUE_INT32: return value.v32;
    case VALUE_INT64: return static_cast<double>(value.v64);
    default: return value.val;
    }
}

// A script index of 0 or more, or a method bound to a script reference.
bool NeedsScriptInstance(const RValue& script)
{
    if (IsNumberKind(script.Kind())) return NumberOf(script) >= 0.0;
    return script.Kind() == VALUE_OBJECT && script.pObj != nullptr && script.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}

// Size of one value of a stored parameter type.
size_t ParamValueSize(int type)
{
    switch (type) {
    case 3: return 1;
    case 4: return sizeof(char*);
    default: return 4;
    }
}

}  // namespace

void FreeOwnedLayerText(const char* text)
{
    if (text != nullptr && !MemoryInWad(text)) zub_free(const_cast<char*>(text));
}

// ---- effect info ----

CLayerEffectInfo::CLayerEffectInfo(const CLayerEffectInfo& other)
    : m_pEffectType(other.m_pEffectType != nullptr ? zub_strdup(other.m_pEffectType) : nullptr),
      m_numParams(other.m_numParams),
      m_pParams(m_numParams > 0 ? new Param[m_numParams] : nullptr),
      m_bAffectsSingleLayerOnly(other.m_bAffectsSingleLayerOnly)
{
    for (int i = 0; i < m_numParams; ++i) {
        const Param& from = other.m_pParams[i];
        Param& to = m_pParams[i];
        to.m_pName = from.m_pName != nullptr ? zub_strdup(from.m_pName) : nullptr;
        to.m_type = from.m_type;
        to.m_count = from.m_count;
        const size_t bytes = ParamValueSize(from.m_type) * static_cast<size_t>(from.m_count);
        to.m_pValues = bytes > 0 ? zub_malloc(bytes) : nullptr;
        if (bytes > 0) std::memcpy(to.m_pValues, from.m_pValues, bytes);
        if (from.m_type != 4) continue;
        char** texts = static_cast<char**>(to.m_pValues);
        for (int v = 0; v < to.m_count; ++v)
            if (texts[v] != nullptr) texts[v] = zub_strdup(texts[v]);
    }
}

CLayerEffectInfo::~CLayerEffectInfo()
{
    for (int i = 0; i < m_numParams; ++i) {
        Param& param = m_pParams[i];
        if (param.m_type == 4) {
            char** texts = static_cast<char**>(param.m_pValues);
            for (int v = 0; v < param.m_count; ++v) zub_free(texts[v]);
        }
        zub_free(param.m_pValues);
        zub_free(param.m_pName);
    }
    delete[] m_pParams;
    zub_free(m_pEffectType);
}

// ---- collector proxy ----

Layer_GCProxy::Layer_GCProxy(CLayer* layer) : ZubObjectBase(0, VALUE_UNDEFINED), m_pLayer(layer)
{
    RegisterWithCollector();
    m_kind = OBJECT_KIND_CONTAINER;
    AddGlobalObject(this);
}

bool Layer_GCProxy::Mark4GC(uint32_t* bits, int count)
{
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    if (m_pLayer == nullptr) return true;
    for (RValue* value : {&m_pLayer->m_beginScript, &m_pLayer->m_endScript, &m_pLayer->m_effect})
        AddGCRefRValue(value, this);
    return true;
}

void Layer_GCProxy::Free(bool keepTable)
{
    ZubObjectBase::FreeVars(this, keepTable, nullptr);
    delete this;
}

void Layer_GCProxy::ThreadFree(bool keepTable, GCContext* ctx)
{
    ZubObjectBase::FreeVars(this, keepTable, ctx);
    delete this;
}

void Layer_GCProxy::Detach()
{
    m_pLayer = nullptr;
    RemoveGlobalObject(this);
}

// ---- elements ----

CLayerElementBase::~CLayerElementBase() { ReleaseClipRect(); }

void CLayerElementBase::ReleaseClipRect()
{
    delete m_pClipRect;
    m_pClipRect = nullptr;
}

CLayerBackgroundElement::~CLayerBackgroundElement() { delete m_pBackground; }

CLayerOldTilemapElement::~CLayerOldTilemapElement() { zub_free(m_pTiles); }

CLayerTilemapElement::~CLayerTilemapElement() { FreeOwnedLayerText(reinterpret_cast<const char*>(m_pTiles)); }

CLayerTextElement::~CLayerTextElement() { FreeOwnedLayerText(m_pText); }

// ---- layers ----

CLayer::CLayer()
{
    SetReal(m_beginScript, -1.0);
    SetReal(m_endScript, -1.0);
    SetUndefined(m_effect);
}

CLayer::~CLayer()
{
    FreeOwnedLayerText(m_pName);
    delete m_pEffectInfo;
    if (m_pGCProxy != nullptr) m_pGCProxy->Detach();
    FREE_RValue(&m_beginScript);
    FREE_RValue(&m_endScript);
    FREE_RValue(&m_effect);
}

void CLayer::SetScriptValue(RValue& slot, const RValue& value)
{
    if (value.Kind() == VALUE_OBJECT && m_pGCProxy == nullptr) m_pGCProxy = new Layer_GCProxy(this);
    PushContextStack(m_pGCProxy);
    COPY_RValue(&slot, &value);
    PopContextStack(1);
}

void CLayer::SetBeginScript(const RValue& value)
{
    if (!ValidateValidScriptValue(&value, "layer_script_begin")) return;
    SetScriptValue(m_beginScript, value);
}

void CLayer::SetEndScript(const RValue& value)
{
    if (!ValidateValidScriptValue(&value, "layer_script_end")) return;
    SetScriptValue(m_endScript, value);
}

void CLayer::SetEffect(const RValue& value) { SetScriptValue(m_effect, value); }

void CLayer::SetView()
{
    if (m_kind != LAYER_KIND_UI_VIEW) return;
    m_viewportX = g_ViewPortX;
    m_viewportY = g_ViewPortY;
    m_viewportW = g_ViewPortW;
    m_viewportH = g_ViewPortH;
    CCamera* camera = g_CM.GetActiveCamera();
    if (camera != nullptr) {
        camera->Begin();
        camera->ApplyMatrices();
        m_viewX = camera->GetViewX();
        m_viewY = camera->GetViewY();
        m_viewW = camera->GetViewWidth();
        m_viewH = camera->GetViewHeight();
    }
    if (Run_Room == nullptr || !Run_Room->m_enableViews) return;
    const CViewHox* view = Run_Room->m_Views[Current_View];
    GR_D3D_Set_View_Port(static_cast<int>(static_cast<float>(view->m_portX) * g_DisplayScaleX),
                         static_cast<int>(static_cast<float>(view->m_portY) * g_DisplayScaleY),
                         static_cast<int>(static_cast<float>(view->m_portW) * g_DisplayScaleX),
                         static_cast<int>(static_cast<float>(view->m_portH) * g_DisplayScaleY));
    const float width = camera != nullptr ? m_viewW : static_cast<float>(view->m_portW);
    const float height = camera != nullptr ? m_viewH : static_cast<float>(view->m_portH);
    UpdateCamera(0.0f, 0.0f, width, height, 0.0f, camera);
}

void CLayer::RestoreView()
{
    if (m_kind != LAYER_KIND_UI_VIEW) return;
    if (Run_Room != nullptr && Run_Room->m_enableViews)
        GR_D3D_Set_View_Port(m_viewportX, m_viewportY, m_viewportW, m_viewportH);
    CCamera* camera = g_CM.GetActiveCamera();
    if (camera == nullptr) return;
    camera->End();
    UpdateCamera(m_viewX, m_viewY, std::trunc(m_viewW), std::trunc(m_viewH), 0.0f, camera);
}

// ---- the manager: pools, ids and the script instance ----

namespace {

template <typename T>
void FillPool(ObjectPool<T>& pool, int count)
{
    pool.Fill(count);
    pool.m_growCount = count;
}

}  // namespace

void CLayerManager::Init()
{
    if (!m_bInitialised) {
        FillPool(m_LayerPool, 32);
        FillPool(m_BackgroundElementPool, 32);
        FillPool(m_InstanceElementPool, 256);
        FillPool(m_OldTilemapElementPool, 32);
        FillPool(m_SpriteElementPool, 64);
        FillPool(m_TilemapElementPool, 32);
        FillPool(m_ParticleElementPool, 32);
        FillPool(m_TileElementPool, 1024);
        FillPool(m_SequenceElementPool, 32);
        FillPool(m_TextElementPool, 32);
        FillPool(m_TilePool, 32);
        m_bInitialised = true;
    }
    ReleaseScriptInstance();
    m_TiledataMask = TILE_DEFAULT_MASK;
}

void CLayerManager::Close()
{
    if (!m_bInitialised) return;
    m_LayerPool.CleanPool();
    m_BackgroundElementPool.CleanPool();
    m_InstanceElementPool.CleanPool();
    m_OldTilemapElementPool.CleanPool();
    m_SpriteElementPool.CleanPool();
    m_TilemapElementPool.CleanPool();
    m_ParticleElementPool.CleanPool();
    m_TileElementPool.CleanPool();
    m_SequenceElementPool.CleanPool();
    m_TextElementPool.CleanPool();
    m_TilePool.CleanPool();
    ReleaseScriptInstance();
    m_bInitialised = false;
}

void CLayerManager::ReleaseScriptInstance()
{
    if (m_pScriptInstance != nullptr && g_fGarbageCollection == 0) delete m_pScriptInstance;
    m_pScriptInstance = nullptr;
}

void CLayerManager::CreateScriptInstanceFor(const CLayer* layer)
{
    if (m_pScriptInstance != nullptr) return;
    if (NeedsScriptInstance(layer->m_beginScript) || NeedsScriptInstance(layer->m_endScript))
        m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
}

int CLayerManager::NextLayerID()
{
    m_CurrentLayerID = (m_CurrentLayerID > m_LayerIDWatermark ? m_CurrentLayerID : m_LayerIDWatermark) + 1;
    return m_CurrentLayerID;
}

CLayerBackgroundElement* CLayerManager::GetNewBackgroundElement() { return m_BackgroundElementPool.GetFromPool(); }
CLayerInstanceElement* CLayerManager::GetNewInstanceElement() { return m_InstanceElementPool.GetFromPool(); }
CLayerOldTilemapElement* CLayerManager::GetNewOldTilemapElement() { return m_OldTilemapElementPool.GetFromPool(); }
CLayerSpriteElement* CLayerManager::GetNewSpriteElement() { return m_SpriteElementPool.GetFromPool(); }
CLayerTilemapElement* CLayerManager::GetNewTilemapElement() { return m_TilemapElementPool.GetFromPool(); }
CLayerParticleElement* CLayerManager::GetNewParticleElement() { return m_ParticleElementPool.GetFromPool(); }
CLayerTileElement* CLayerManager::GetNewTileElement() { return m_TileElementPool.GetFromPool(); }
CLayerSequenceElement* CLayerManager::GetNewSequenceElement() { return m_SequenceElementPool.GetFromPool(); }
CLayerTextElement* CLayerManager::GetNewTextElement() { return m_TextElementPool.GetFromPool(); }

LinkedList<CTileSlab> CLayerManager::GetTilesFromPool(int count)
{
    LinkedList<CTileSlab> slabs;
    for (int taken = 0; taken < count; taken += TILES_PER_SLAB) ListAppend(slabs, m_TilePool.GetFromPool());
    return slabs;
}

void CLayerManager::ReturnTilesToPool(LinkedList<CTileSlab>& tiles)
{
    while (CTileSlab* slab = ListPopFirst(tiles)) m_TilePool.ReturnToPool(slab);
}

bool CLayerManager::ReturnElementToPool(CLayerElementBase* element)
{
    switch (element->Kind()) {
    case eLayerElementType_Background:
        m_BackgroundElementPool.ReturnToPool(static_cast<CLayerBackgroundElement*>(element));
        return true;
    case eLayerElementType_Instance:
        m_InstanceElementPool.ReturnToPool(static_cast<CLayerInstanceElement*>(element));
        return true;
    case eLayerElementType_OldTilemap: {
        auto* tiles = static_cast<CLayerOldTilemapElement*>(element);
        ReturnTilesToPool(tiles->m_Tiles);
        m_OldTilemapElementPool.ReturnToPool(tiles);
        return true;
    }
    case eLayerElementType_Sprite:
        m_SpriteElementPool.ReturnToPool(static_cast<CLayerSpriteElement*>(element));
        return true;
    case eLayerElementType_Tilemap:
        m_TilemapElementPool.ReturnToPool(static_cast<CLayerTilemapElement*>(element));
        return true;
    case eLayerElementType_ParticleSystem:
        m_ParticleElementPool.ReturnToPool(static_cast<CLayerParticleElement*>(element));
        return true;
    case eLayerElementType_Tile:
        m_TileElementPool.ReturnToPool(static_cast<CLayerTileElement*>(element));
        return true;
    case eLayerElementType_Sequence:
        m_SequenceElementPool.ReturnToPool(static_cast<CLayerSequenceElement*>(element));
        return true;
    case eLayerElementType_Text:
        m_TextElementPool.ReturnToPool(static_cast<CLayerTextElement*>(element));
        return true;
    default: return false;
    }
}

void CLayerManager::ReturnLayerToPool(CLayer* layer) { m_LayerPool.ReturnToPool(layer); }

int CLayerManager::GetLayerCount(const CRoom* room) { return room != nullptr ? room->m_Layers.m_Count : 0; }

// ---- consistency checks ----

bool ElementsHaveLoop(const LinkedList<CLayerElementBase>& list)
{
    const CLayerElementBase* slow = list.m_pFirst;
    const CLayerElementBase* fast = list.m_pFirst;
    while (fast != nullptr && fast->m_pNext != nullptr) {
        slow = slow->m_pNext;
        fast = fast->m_pNext->m_pNext;
        if (slow == fast) return true;
    }
    return false;
}

bool IsLayerListInOrder(const CRoom* room)
{
    for (const CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr && layer->m_pNext != nullptr;
         layer = layer->m_pNext)
        if (layer->m_pNext->m_depth < layer->m_depth) return false;
    return true;
}
