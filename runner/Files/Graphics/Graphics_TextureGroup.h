// Texture groups: texture pages loaded and unloaded together, from the game
// data file (chunk TGIN) or added while the game runs, with each group's
// loaded, fetched and error flags kept from the state of its textures.
#pragma once

#include <cstdint>

class IBuffer;

// Group types.
constexpr int32_t kTextureGroupDefault = 0;  // pages inside the game data file
constexpr int32_t kTextureGroupDynamic = 1;  // external pages, loaded whole on lookup
constexpr int32_t kTextureGroupRuntime = 3;  // added at run time

// Groups whose name starts so belong to the engine.
constexpr const char* kInternalGroupPrefix = "__Zub__";

struct STextureGroupInfo {
    char* name;
    char* folder;       // where the page files lie (data-file groups)
    char** fileNames;   // run-time groups: per texture, null where a buffer gives it
    IBuffer** buffers;  // run-time groups: per texture, null where a file gives it
    char* extension;
    int32_t type;
    uint8_t inUse;
    uint8_t loaded;   // every texture has its own texture object
    uint8_t fetched;  // and every one is on the GPU
    uint8_t error;    // some texture failed to load
    int32_t textureCount;
    int32_t spriteCount;
    int32_t fontCount;
    int32_t tilesetCount;
    int32_t* textures;  // texture ids, owned
    int32_t* sprites;
    int32_t* fonts;
    int32_t* tilesets;
};

extern STextureGroupInfo* g_TextureGroupInfo;
extern int g_CapacityTextureGroupInfo;
extern int g_NumTextureGroupInfo;
extern int g_NumWadTextureGroupInfo;
// Positions g_NumTextureGroupInfo onwards hold the free indices, next first.
extern int* g_TextureGroupFreeList;

// Reads chunk TGIN; false (table empty) for a later version.
bool TextureGroupInfo_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base);
// Texture lists hold page indices until the textures exist; these turn them
// into texture ids and tag the slots with their group.
void TextureGroupInfo_RemapIndices();
void TextureGroupInfo_UpdateTextureGroupIDs();
// Frees every group record and empties the table.
void TextureGroupInfo_Clear();

STextureGroupInfo* TextureGroupInfo_Find(const char* name, int* index);
STextureGroupInfo* TextureGroupInfo_GetFromIndex(int index);
STextureGroupInfo* TextureGroupInfo_FindTex(int textureId);
// A new zeroed record in use; its index goes through index. Run-time
// groups own their name, extension, file names and arrays (memory-manager
// blocks), which TextureGroupInfo_Delete frees.
STextureGroupInfo* TextureGroupInfo_Create(int* index);
bool TextureGroupInfo_Delete(int index);
void TextureGroupInfo_RefreshTextureState(int index);
// Refreshes the group of an in-use texture slot; for texture status changes.
void TextureGroupInfo_RefreshForTexture(int textureId);
// -1 no such group, 0 unloaded, 1 loading, 2 loaded, 3 fetched.
int TextureGroupInfo_GetStatus(int index);
