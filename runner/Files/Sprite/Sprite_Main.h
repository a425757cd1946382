// The sprite table as the game data file fills it: the SPRT chunk, slot
// names and the name index.
#pragma once

#include <cstdint>
#include <vector>

extern int32_t g_OriginalNumberOfSprites;

// Reads the SPRT chunk: a count, then one file offset per sprite (0 for an
// empty slot). Entries that do not lie in the file leave their slot empty.
bool Sprite_Load(const uint8_t* chunk, uint32_t length, const uint8_t* fileStart);
// Makes the textures of sprites that own bitmaps; run when graphics start.
void Sprite_InitTextures();
void Sprite_FreeTextures();
// Deletes every record and empties the table; names stay.
void Sprite_Free();
int32_t Sprite_Number();
// The slot's name, or "<undefined>" when the slot holds no sprite.
const char* Sprite_Name(int index);
// Appends the index of every non-empty slot in ascending order.
void Sprite_List(std::vector<int>& out);
// Number of non-empty slots.
int CountSprites();
// Names a run-time slot, indexes the name and sets the sprite's index and
// name. Null keeps the slot's name, or gives "__newsprite<index>".
void Sprite_SetName(int index, const char* name);
// Drops a slot's name from the index and frees it.
void Sprite_ForgetName(int index);
