#include "Files/Room/Room_EffectsManager.h"

#include <cmath>

#include "Files/Code/Code_Variable.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"

EffectsManager g_EffectsManager;

namespace {

// The text of the global variable, or null.
const char* GlobalText(const std::string& name)
{
    const int slot = Code_Variable_Find_Slot_From_Name(nullptr, name.c_str());
    if (slot < 0 || g_pGlobal == nullptr) return nullptr;
    const RValue* value = g_pGlobal->InternalReadZubVar(slot);
    if (value == nullptr || value->Kind() != VALUE_STRING || value->pRefString == nullptr) return nullptr;
    return value->pRefString->get();
}

bool FedsDamaged(const char* what)
{
    rel_csol.Output("FEDS: %s lies outside the file\n", what);
    g_EffectsManager.ClearEffectInfo();
    return false;
}

}  // namespace

void EffectsManager::AddEffectInfo(const char* name, const char* text)
{
    auto info = std::make_unique<EffectInfo>();
    info->SetupFromJson(text);
    m_effectInfo[name] = std::move(info);
}

EffectInfo* EffectsManager::GetEffectInfo(const char* name)
{
    const auto found = m_effectInfo.find(name);
    if (found != m_effectInfo.end()) return found->second.get();
    auto info = std::make_unique<EffectInfo>();
    if (const char* text = GlobalText(std::string(name) + "_info")) {
        dbg_csol.Output("Info string found for filter/effect \"%s\":\n%s\n", name, text);
        info->SetupFromJson(text);
    } else {
        info->SetupFromName(name);
    }
    EffectInfo* stored = info.get();
    m_effectInfo[name] = std::move(info);
    return stored;
}

bool EffectDefs_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base)
{
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 8) return FedsDamaged("chunk");
    const uint32_t count = file.U32(at + 4);
    if (count > (size - 8) / 4) return FedsDamaged("entry list");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = file.U32(at + 8 + 4 * uint64_t(i));
        if (entry == 0) continue;
        if (!file.Holds(entry, 8)) return FedsDamaged("entry");
        const char* name = file.Text(file.U32(entry));
        const char* text = file.Text(file.U32(entry + 4));
        if (name == nullptr || text == nullptr) return FedsDamaged("entry text");
        g_EffectsManager.AddEffectInfo(name, text);
    }
    return true;
}

int EffectsManager::AcquireTempSurface(int width, int height)
{
    for (TempSurface& entry : m_tempSurfaces) {
        if (entry.inUse || entry.width != width || entry.height != height || !GR_Surface_Exists(entry.id)) continue;
        entry.inUse = true;
        return entry.id;
    }
    const bool depth = g_createsurfacedepthbuffers;
    g_createsurfacedepthbuffers = false;
    const int id = GR_Surface_Create(width, height, -1, eTextureFormat_A8R8G8B8);
    g_createsurfacedepthbuffers = depth;
    m_tempSurfaces.push_back({width, height, id, -1, true});
    return id;
}

void EffectsManager::ReleaseTempSurface(int id)
{
    for (TempSurface& entry : m_tempSurfaces) {
        if (entry.id != id) continue;
        if (!entry.inUse) {
            dbg_csol.Output("Trying to release temp surface %d which isn't in use\n", id);
            continue;
        }
        entry.inUse = false;
        entry.releasedFrame = m_frameCounter;
    }
}

void EffectsManager::CleanupOldTempSurfaces()
{
    for (size_t i = 0; i < m_tempSurfaces.size();) {
        const TempSurface& entry = m_tempSurfaces[i];
        const bool recent = entry.inUse || m_frameCounter - entry.releasedFrame <= 1;
        if (recent && GR_Surface_Exists(entry.id)) {
            ++i;
            continue;
        }
        GR_Surface_Free(entry.id, false);
        m_tempSurfaces[i] = m_tempSurfaces.back();
        m_tempSurfaces.pop_back();
    }
}

void EffectsManager::FreeTempSurfaces()
{
    for (const TempSurface& entry : m_tempSurfaces) GR_Surface_Free(entry.id, false);
    m_tempSurfaces.clear();
}

float TimeModulatedValue(float value, float modulation, double seconds)
{
    if (!(modulation > 0.0f) || value == 0.0f) return value;
    const double period = double(modulation) / std::fabs(double(value));
    const float phase = float(std::fmod(seconds, period) / period);
    return value < 0.0f ? -phase : phase;
}
