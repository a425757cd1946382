// The texture group table.
#include "Files/Graphics/Graphics_TextureGroup.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Files/Background/Background_Main.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

STextureGroupInfo* g_TextureGroupInfo = nullptr;
int g_CapacityTextureGroupInfo = 0;
int g_NumTextureGroupInfo = 0;
int g_NumWadTextureGroupInfo = 0;
int* g_TextureGroupFreeList = nullptr;

namespace {

constexpr int32_t kLatestChunkVersion = 1;
constexpr int kGrowBy = 5;
constexpr uint32_t kGroupEntrySize = 32;

void FreeBlock(const void* block)
{
    if (block) MemoryManager::Free(block, false);
}

template <typename T>
T* AllocArray(size_t count)
{
    return static_cast<T*>(MemoryManager::Alloc(std::max<size_t>(count, 1) * sizeof(T), __FILE__, __LINE__, true));
}

STextureGroupInfo* InUse(int index)
{
    if (index < 0 || index >= g_CapacityTextureGroupInfo) return nullptr;
    STextureGroupInfo* group = &g_TextureGroupInfo[index];
    return group->inUse ? group : nullptr;
}

// The text at a file offset, left inside the file image.
char* FileText(const WadView& file, uint32_t offset)
{
    return offset ? const_cast<char*>(file.Text(offset)) : nullptr;
}

// An int32 list {count, values...} at a file offset; null when absent or
// damaged (the count is then 0).
int32_t* FileList(const WadView& file, uint32_t offset, int32_t* count)
{
    *count = 0;
    if (!offset || !file.Holds(offset, 4)) return nullptr;
    const int32_t n = file.I32(offset);
    if (n <= 0 || !file.Holds(uint64_t(offset) + 4, uint64_t(n) * 4)) return nullptr;
    *count = n;
    return reinterpret_cast<int32_t*>(const_cast<uint8_t*>(file.Resolve(uint64_t(offset) + 4, uint64_t(n) * 4)));
}

bool ReadGroup(const WadView& file, uint32_t at, STextureGroupInfo* group)
{
    if (!file.Holds(at, kGroupEntrySize)) return false;
    group->name = FileText(file, file.U32(at));
    group->folder = FileText(file, file.U32(at + 4));
    group->extension = FileText(file, file.U32(at + 8));
    group->type = file.I32(at + 12);
    const int32_t* textures = FileList(file, file.U32(at + 16), &group->textureCount);
    group->textures = AllocArray<int32_t>(size_t(group->textureCount));
    if (textures) memcpy(group->textures, textures, size_t(group->textureCount) * 4);
    group->sprites = FileList(file, file.U32(at + 20), &group->spriteCount);
    group->fonts = FileList(file, file.U32(at + 24), &group->fontCount);
    group->tilesets = FileList(file, file.U32(at + 28), &group->tilesetCount);
    group->inUse = 1;
    group->loaded = group->type == kTextureGroupDefault ? 1 : 0;
    return true;
}

void ResizeTable(int capacity)
{
    g_TextureGroupInfo = static_cast<STextureGroupInfo*>(MemoryManager::ReAlloc(
        g_TextureGroupInfo, size_t(capacity) * sizeof(STextureGroupInfo), __FILE__, __LINE__, true));
    g_TextureGroupFreeList = static_cast<int*>(
        MemoryManager::ReAlloc(g_TextureGroupFreeList, size_t(capacity) * sizeof(int), __FILE__, __LINE__, true));
    for (int i = g_CapacityTextureGroupInfo; i < capacity; ++i) {
        g_TextureGroupInfo[i] = STextureGroupInfo{};
        g_TextureGroupFreeList[i] = i;
    }
    g_CapacityTextureGroupInfo = capacity;
}

// The page a texture slot was made for gives the texture id; -1 for none.
int TextureOfPage(int pageIndex)
{
    for (int id = 0; id < tex_numb; ++id)
        if (tex_textures[id]->inUse && tex_textures[id]->pageIndex == pageIndex) return id;
    return -1;
}

// Drops the group's hold on a texture's buffer.
void ReleaseBuffer(IBuffer*& buffer)
{
    if (!buffer) return;
    if (buffer->m_RefCount < 1) dbg_csol.Output("Decrementing buffer ref count to less than zero\n");
    --buffer->m_RefCount;
    buffer = nullptr;
}

void ReleaseTextures(int index, STextureGroupInfo* group)
{
    for (int i = 0; i < group->textureCount; ++i) {
        RTexture* slot = GR_Texture_Get_NoLoad(group->textures[i]);
        if (slot) {
            if (!slot->borrowed) Graphics::FreeTexture(slot->gpuTexture);
            slot->gpuTexture = nullptr;
            slot->borrowed = 0;
            group->loaded = 0;
            if (slot->pageIndex == -1) slot->inUse = 0;
        }
        if (group->buffers) ReleaseBuffer(group->buffers[i]);
        if (group->fileNames) {
            FreeBlock(group->fileNames[i]);
            group->fileNames[i] = nullptr;
        }
    }
    TextureGroupInfo_RefreshTextureState(index);
}

void ReleaseMembers(const STextureGroupInfo* group)
{
    for (int i = 0; i < group->fontCount; ++i) {
        const int font = group->fonts[i];
        if (font < Font_Original_Number())
            Font_Reset_to_Original(font);
        else
            Font_Delete(font);
    }
    for (int i = 0; i < group->tilesetCount; ++i) {
        const int tileset = group->tilesets[i];
        if (tileset < Tileset_Original_Number())
            Tileset_Reset_to_Original(tileset);
        else
            Tileset_Delete(tileset);
    }
}

void FreeRuntimeRecord(STextureGroupInfo* group)
{
    FreeBlock(group->name);
    FreeBlock(group->extension);
    FreeBlock(group->fileNames);
    FreeBlock(group->buffers);
    FreeBlock(group->textures);
    FreeBlock(group->sprites);
    FreeBlock(group->fonts);
    FreeBlock(group->tilesets);
    *group = STextureGroupInfo{};
}

// The load manager's view of the table.
bool AccessGet(int index, TextureGroupState& state)
{
    const STextureGroupInfo* group = InUse(index);
    if (!group) return false;
    state.type = group->type;
    state.loaded = group->loaded != 0;
    state.fetched = group->fetched != 0;
    state.error = group->error != 0;
    state.numTextures = group->textureCount;
    state.textures = group->textures;
    state.name = group->name;
    state.folder = group->type == kTextureGroupRuntime ? nullptr : group->folder;
    state.extension = group->extension;
    return true;
}

bool AccessFind(const char* name, int* index) { return TextureGroupInfo_Find(name, index) != nullptr; }

void AccessClearLoaded(int index)
{
    if (STextureGroupInfo* group = InUse(index)) group->loaded = 0;
}

bool AccessRuntimeSource(int index, int textureId, char* name, int capacity, void** data, int* length)
{
    const STextureGroupInfo* group = InUse(index);
    if (!group) return false;
    const int32_t* begin = group->textures;
    const int32_t* end = begin + group->textureCount;
    const int32_t* at = std::find(begin, end, int32_t(textureId));
    if (at == end) return false;
    const size_t i = size_t(at - begin);
    if (group->fileNames && group->fileNames[i]) {
        snprintf(name, size_t(capacity), "%s", group->fileNames[i]);
        return true;
    }
    const IBuffer* buffer = group->buffers ? group->buffers[i] : nullptr;
    if (!buffer || !buffer->m_pData || buffer->m_Size <= 0) return false;
    *data = MemoryManager::Alloc(size_t(buffer->m_Size), __FILE__, __LINE__, false);
    memcpy(*data, buffer->m_pData, size_t(buffer->m_Size));
    *length = buffer->m_Size;
    return true;
}

void InstallAccess()
{
    g_TextureGroupAccess = {AccessGet, TextureGroupInfo_RefreshTextureState, AccessFind, AccessClearLoaded,
                            AccessRuntimeSource};
}

}  // namespace

void TextureGroupInfo_Clear()
{
    for (int i = 0; i < g_CapacityTextureGroupInfo; ++i) {
        STextureGroupInfo* group = &g_TextureGroupInfo[i];
        if (!group->inUse) continue;
        if (group->type == kTextureGroupRuntime)
            FreeRuntimeRecord(group);
        else
            FreeBlock(group->textures);
    }
    FreeBlock(g_TextureGroupInfo);
    FreeBlock(g_TextureGroupFreeList);
    g_TextureGroupInfo = nullptr;
    g_TextureGroupFreeList = nullptr;
    g_CapacityTextureGroupInfo = g_NumTextureGroupInfo = g_NumWadTextureGroupInfo = 0;
}

bool TextureGroupInfo_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base)
{
    InstallAccess();
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    TextureGroupInfo_Clear();
    if (length < 8 || !file.OffsetOf(chunk, length, at) || file.I32(at) > kLatestChunkVersion) return false;
    const int32_t count = file.I32(at + 4);
    if (count < 0 || uint64_t(count) * 4 > length - 8) return false;
    if (count > 0) ResizeTable(count);
    g_NumTextureGroupInfo = g_NumWadTextureGroupInfo = count;
    for (int i = 0; i < count; ++i) {
        if (ReadGroup(file, file.U32(at + 8 + uint64_t(i) * 4), &g_TextureGroupInfo[i])) continue;
        TextureGroupInfo_Clear();
        return false;
    }
    return true;
}

void TextureGroupInfo_RemapIndices()
{
    for (int g = 0; g < g_CapacityTextureGroupInfo; ++g) {
        STextureGroupInfo* group = InUse(g);
        if (!group) continue;
        for (int i = 0; i < group->textureCount; ++i) {
            const int id = group->textures[i] >= 0 ? TextureOfPage(group->textures[i]) : -1;
            if (id >= 0) group->textures[i] = id;
        }
    }
}

void TextureGroupInfo_UpdateTextureGroupIDs()
{
    for (int g = 0; g < g_CapacityTextureGroupInfo; ++g) {
        const STextureGroupInfo* group = InUse(g);
        if (!group) continue;
        const bool internal =
            group->name && strncmp(group->name, kInternalGroupPrefix, strlen(kInternalGroupPrefix)) == 0;
        for (int i = 0; i < group->textureCount; ++i) {
            RTexture* slot = GR_Texture_Get_NoLoad(group->textures[i]);
            if (!slot) continue;
            slot->group = g;
            slot->internal = internal ? 1 : 0;
        }
    }
}

STextureGroupInfo* TextureGroupInfo_Find(const char* name, int* index)
{
    if (!name) return nullptr;
    for (int g = 0; g < g_CapacityTextureGroupInfo; ++g) {
        STextureGroupInfo* group = InUse(g);
        if (!group || !group->name || strcasecmp(group->name, name) != 0) continue;
        if (index) *index = g;
        return group;
    }
    return nullptr;
}

STextureGroupInfo* TextureGroupInfo_GetFromIndex(int index) { return InUse(index); }

STextureGroupInfo* TextureGroupInfo_FindTex(int textureId)
{
    for (int g = 0; g < g_CapacityTextureGroupInfo; ++g) {
        STextureGroupInfo* group = InUse(g);
        if (group && std::count(group->textures, group->textures + group->textureCount, textureId)) return group;
    }
    return nullptr;
}

STextureGroupInfo* TextureGroupInfo_Create(int* index)
{
    InstallAccess();
    if (g_NumTextureGroupInfo == g_CapacityTextureGroupInfo) ResizeTable(g_CapacityTextureGroupInfo + kGrowBy);
    const int chosen = g_TextureGroupFreeList[g_NumTextureGroupInfo];
    if (g_TextureGroupInfo[chosen].inUse)
        dbg_csol.Output("Trying to reuse texture group ID %d which is still in use!\n", chosen);
    ++g_NumTextureGroupInfo;
    STextureGroupInfo* group = &g_TextureGroupInfo[chosen];
    *group = STextureGroupInfo{};
    group->inUse = 1;
    if (index) *index = chosen;
    return group;
}

bool TextureGroupInfo_Delete(int index)
{
    STextureGroupInfo* group = InUse(index);
    if (!group || group->type != kTextureGroupRuntime) return false;
    if (g_pTexLoadMan) g_pTexLoadMan->AbortTextureGroupLoadRequests(index, true);
    Graphics::Flush();
    ReleaseTextures(index, group);
    if (g_pTexLoadMan) g_pTexLoadMan->Lock();
    --g_NumTextureGroupInfo;
    g_TextureGroupFreeList[g_NumTextureGroupInfo] = index;
    ReleaseMembers(group);
    FreeRuntimeRecord(group);
    if (g_pTexLoadMan) g_pTexLoadMan->Unlock();
    return true;
}

void TextureGroupInfo_RefreshTextureState(int index)
{
    STextureGroupInfo* group = InUse(index);
    if (!group) return;
    group->loaded = group->fetched = 1;
    group->error = 0;
    for (int i = 0; i < group->textureCount; ++i) {
        const RTexture* slot = GR_Texture_Get_NoLoad(group->textures[i]);
        if (slot && slot->loadError != 0) group->error = 1;
        if (!slot || !slot->gpuTexture || slot->borrowed) {
            group->loaded = group->fetched = 0;
            return;
        }
        if (!(slot->gpuTexture->flags & eTextureFlag_Resident)) group->fetched = 0;
    }
}

void TextureGroupInfo_RefreshForTexture(int textureId)
{
    const RTexture* slot = GR_Texture_Get_NoLoad(textureId);
    if (slot && InUse(slot->group)) TextureGroupInfo_RefreshTextureState(slot->group);
}

int TextureGroupInfo_GetStatus(int index)
{
    const STextureGroupInfo* group = InUse(index);
    if (!group) return -1;
    if (group->fetched) return 3;
    if (group->loaded) return 2;
    if (g_pTexLoadMan && g_pTexLoadMan->GetTextureGroupLoadRequestInProgress(index, false) != -1) return 1;
    return 0;
}
