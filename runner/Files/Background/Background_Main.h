// The tileset table, by index; slots may be empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTileset;

namespace Tileset_Main {
extern std::vector<CTileset*> tilesets;
extern std::vector<std::string> names;
extern int number;
extern int originalNumber;
extern std::vector<CTileset*> pOriginalTileset;  // as loaded
}  // namespace Tileset_Main

void Tileset_Init();
// Chunk BGND: a count, then one file offset a tileset (0 for an empty slot).
// False when a count or offset does not fit the chunk or the file.
bool Tileset_Load(const uint8_t* chunk, uint32_t size, const uint8_t* data);
void Tileset_InitTextures();
void Tileset_FreeTextures();

int Tileset_Number();
int Tileset_Original_Number();
bool Tileset_Exists(int index);
CTileset* Tileset_Data(int index);
const char* Tileset_Name(int index);
int Tileset_Find(const char* name);
int Tileset_List(std::vector<int>& list);
bool Tileset_Delete(int index);
void Tileset_Reset_to_Original(int index);
void Tileset_Free();
void FINALIZE_Tileset();
