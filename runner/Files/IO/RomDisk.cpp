#include "Files/IO/RomDisk.h"

#include <cstring>

const unsigned char* RomDisk::ms_pRomDiskBase = nullptr;
int32_t RomDisk::ms_nRomDiskSize = 0;

namespace {

int32_t ReadInt32(const unsigned char* at)
{
    uint32_t value = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

int32_t FileCount()
{
    return RomDisk::ms_pRomDiskBase ? ReadInt32(RomDisk::ms_pRomDiskBase) : 0;
}

bool InDirectory(int index)
{
    return index >= 0 && index < FileCount();
}

int32_t DirectoryField(int index, int field)
{
    return ReadInt32(RomDisk::ms_pRomDiskBase + 4 + 8 * index + 4 * field);
}

}  // namespace

int RomDisk::Init(const unsigned char* image)
{
    ms_pRomDiskBase = image;
    int32_t count = FileCount();
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += DirectoryField(i, 0);
    ms_nRomDiskSize = int32_t(total);
    return count;
}

const unsigned char* RomDisk::Load(int index)
{
    return InDirectory(index) ? ms_pRomDiskBase + DirectoryField(index, 1) : nullptr;
}

int RomDisk::Size(int index)
{
    return InDirectory(index) ? DirectoryField(index, 0) : 0;
}

bool RomDisk::MemoryInRomDisk(const void* p)
{
    auto address = reinterpret_cast<uintptr_t>(p);
    auto base = reinterpret_cast<uintptr_t>(ms_pRomDiskBase);
    return ms_nRomDiskSize > 0 && address >= base && address - base < uintptr_t(ms_nRomDiskSize);
}
