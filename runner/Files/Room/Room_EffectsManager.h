// The effects manager: effect definitions by name, the pool of temporary
// surfaces that filters draw through (lent by size and freed one step after
// their last use), and the time modulation of filter parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Room/Room_EffectInfo.h"

class EffectsManager {
public:
    // Parses a definition and stores it under the name, replacing one there.
    void AddEffectInfo(const char* name, const char* text);
    // The stored definition; else one from the global text variable named
    // name + "_info"; else one made from the name alone (then stored).
    EffectInfo* GetEffectInfo(const char* name);
    void ClearEffectInfo() { m_effectInfo.clear(); }

    // A free pooled surface of this size, else a new one (no depth buffer,
    // rgba8unorm); it is in use until released.
    int AcquireTempSurface(int width, int height);
    // Frees the pool entry of the surface at the current frame.
    void ReleaseTempSurface(int id);
    // Drops entries whose surface is gone, and frees those released more
    // than one step ago.
    void CleanupOldTempSurfaces();
    // Frees every pooled surface and empties the pool.
    void FreeTempSurfaces();
    int TempSurfaceCount() const { return int(m_tempSurfaces.size()); }

    // Counts effect steps.
    int m_frameCounter = 0;

private:
    struct TempSurface {
        int width;
        int height;
        int id;
        int releasedFrame;  // -1 while never released
        bool inUse;
    };

    std::vector<TempSurface> m_tempSurfaces;
    std::unordered_map<std::string, std::unique_ptr<EffectInfo>> m_effectInfo;
};

extern EffectsManager g_EffectsManager;

// Reads the FEDS chunk: entries of {name offset, definition offset}.
bool EffectDefs_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);

// A float parameter turned into a phase over time: with a modulation m above
// 0 and a value v other than 0 the period is m / |v| and the result is the
// fraction of the current period at `seconds`, negative for a negative v.
float TimeModulatedValue(float value, float modulation, double seconds);
