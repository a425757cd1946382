// The table of all fonts by index: the game's fonts first, then fonts added
// while the game runs.
#pragma once

#include <cstdint>
#include <vector>

class CFontHox;
typedef struct FT_LibraryRec_* FT_Library;

namespace Font_Main {
extern CFontHox** items;
extern char** names;
extern int capacity;
extern int number;
extern int originalNumber;
extern CFontHox** pOriginalFonts;
}  // namespace Font_Main

extern FT_Library g_FreeTypeLibrary;

void Font_Init();
// Reads chunk FONT; false when its table does not lie inside the chunk.
bool Font_Load(const uint8_t* chunk, uint32_t size, const uint8_t* gameData);
int Font_Number();
int Font_Original_Number();
bool Font_Exists(int i);
CFontHox* Font_Data(int i);
const char* Font_Name(int i);
int Font_Find(const char* name);
int Font_List(std::vector<int>& out);
int CountFonts();
void Font_Reset_to_Original(int i);
int Font_Add(const char* file, float size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int firstChar, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation);
bool Font_ReplaceSprite(int font, int sprite, int firstChar, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int font, int sprite, const char* characters, bool proportional, int separation);
bool Font_Delete(int i);
void Font_FreeTextures();
void FINALIZE_Font_Main();
