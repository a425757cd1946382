// Room layers. Until layers are built, rooms have none: the manager only
// remembers the layer records it was asked to build from.
#pragma once

#include <cstdint>
#include <vector>

struct CRoom;
struct CInstance;

// Instances whose depth changed, each once, re-sorted at the next pass.
extern std::vector<CInstance*> g_InstanceChangeDepth;

struct CLayerManager {
    static int ms_buildCalls;
    static uint32_t ms_lastLayersOffset;

    // Builds the room's layers from its layers record.
    static void BuildRoomLayerRunList(CRoom* room, uint32_t layersOffset);
    static int GetLayerCount(const CRoom* room);
};
