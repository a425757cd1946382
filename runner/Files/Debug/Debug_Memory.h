// Heap memory figures for memory reports.
#pragma once

#include <cstdint>

// Fills the heap figures in bytes: in use (the system heap less the bytes the
// manager's pools keep free), free in the pools, and the peak in use, which
// raises MemoryManager::m_Peak when larger. The caller holds MM_AutoMutex.
void Debug_QueryHeapMem(int64_t* totalUsed, int64_t* free, int64_t* peak);
