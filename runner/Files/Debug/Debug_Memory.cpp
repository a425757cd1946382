#include "Files/Debug/Debug_Memory.h"

#include <malloc.h>

#include <algorithm>

#include "Platform/MemoryManager.h"

// glibc keeps no peak of its own: the manager's peak of system bytes stands
// for it.
void Debug_QueryHeapMem(int64_t* totalUsed, int64_t* free, int64_t* peak) {
    const struct mallinfo2 info = mallinfo2();
    const auto heapInUse = int64_t(info.uordblks + info.hblkhd);
    *free = bucketFreeSize();
    *totalUsed = std::max<int64_t>(heapInUse - *free, 0);
    *peak = std::max(MemoryManager::m_Peak, *totalUsed);
    MemoryManager::m_Peak = *peak;
}
