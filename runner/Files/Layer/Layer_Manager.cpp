#include "Files/Layer/Layer_Manager.h"

int CLayerManager::ms_buildCalls = 0;
uint32_t CLayerManager::ms_lastLayersOffset = 0;
std::vector<CInstance*> g_InstanceChangeDepth;

void CLayerManager::BuildRoomLayerRunList(CRoom*, uint32_t layersOffset) {
    ++ms_buildCalls;
    ms_lastLayersOffset = layersOffset;
}

int CLayerManager::GetLayerCount(const CRoom*) { return 0; }
