#include "Files/Room/Room_EffectsManager.h"

#include <cmath>

#include "Files/Graphics/Graphics_Surface.h"
#include "Platform/Console.h"

EffectsManager g_EffectsManager;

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
