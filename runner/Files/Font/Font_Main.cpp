#include "Files/Font/Font_Main.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/Utf8.h"
#include "Files/Font/Font_Class.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

namespace Font_Main {
CFontHox** items = nullptr;
char** names = nullptr;
int capacity = 0;
int number = 0;
int originalNumber = 0;
CFontHox** pOriginalFonts = nullptr;
}  // namespace Font_Main

FT_Library g_FreeTypeLibrary = nullptr;

namespace {

using namespace Font_Main;

char* CopyName(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

void StartFreeType()
{
    if (const FT_Error error = FT_Init_FreeType(&g_FreeTypeLibrary); error != 0) {
        dbg_csol.Output("Error while initialising FreeType %d\n", error);
        g_FreeTypeLibrary = nullptr;
        return;
    }
    FT_Int spread = 0;
    if (const FT_Error error = FT_Property_Get(g_FreeTypeLibrary, "bsdf", "spread", &spread); error != 0)
        dbg_csol.Output("Couldn't get SDF spread value from FreeType %d\n", error);
    else
        g_Font_SDF_Spread = spread;
}

void FreeTable()
{
    for (int i = 0; i < number; ++i) {
        CFontHox::Free(items[i]);
        delete[] names[i];
    }
    delete[] items;
    delete[] names;
    delete[] pOriginalFonts;
    items = nullptr;
    names = nullptr;
    pOriginalFonts = nullptr;
    capacity = number = originalNumber = 0;
}

void Resize(int size)
{
    auto** newItems = new CFontHox*[size_t(size)]();
    auto** newNames = new char*[size_t(size)]();
    for (int i = 0; i < number; ++i) {
        newItems[i] = items[i];
        newNames[i] = names[i];
    }
    delete[] items;
    delete[] names;
    items = newItems;
    names = newNames;
    capacity = size;
}

// Puts a new font at the end of the table; -1 when it failed to load.
template <typename Make>
int Append(Make make)
{
    if (number == capacity) Resize(number + 5);
    const int index = number++;
    CFontHox* font = make();
    if (!font->loaded) {
        CFontHox::Free(font);
        --number;
        return -1;
    }
    char name[256];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    items[index] = font;
    names[index] = CopyName(name);
    return index;
}

bool Replace(int index, CFontHox* font)
{
    if (!font->loaded) {
        CFontHox::Free(font);
        return false;
    }
    CFontHox::Free(items[index]);
    items[index] = font;
    return true;
}

// One character per frame of the sprite, from firstChar up, as UTF-8.
std::string CharactersFrom(int sprite, int firstChar)
{
    std::string out;
    const CSprite* data = Sprite_Data(sprite);
    for (int i = 0; data != nullptr && i < data->numFrames; ++i) {
        char bytes[4];
        out.append(bytes, size_t(utf8_set_char(bytes, uint32_t(firstChar + i))));
    }
    return out;
}

}  // namespace

void Font_Init()
{
    FT_Library previous = g_FreeTypeLibrary;
    StartFreeType();
    FreeTable();
    if (previous != nullptr) FT_Done_FreeType(previous);
}

bool Font_Load(const uint8_t* chunk, uint32_t size, const uint8_t* gameData)
{
    const WadView payload{chunk, size};
    if (!payload.Holds(0, 4)) return false;
    const uint32_t count = payload.U32(0);
    if (!payload.Holds(4, 4ull * count)) return false;
    FreeTable();
    Resize(int(count));
    pOriginalFonts = new CFontHox*[count]();
    number = originalNumber = int(count);
    const WadView file = WadView::From(gameData);
    const uint64_t chunkBegin = uint64_t(chunk - gameData);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = payload.U32(4 + 4ull * i);
        if (record == 0) continue;
        auto* font = new CFontHox();
        const char* assetName = file.Holds(record, 4) ? file.Text(file.U32(record)) : nullptr;
        if (assetName == nullptr || !font->LoadFromChunk(gameData, chunkBegin, chunkBegin + size, record)) {
            CFontHox::Free(font);
            return false;
        }
        items[i] = pOriginalFonts[i] = font;
        names[i] = CopyName(assetName);
    }
    return true;
}

int Font_Number() { return number; }

int Font_Original_Number() { return originalNumber; }

bool Font_Exists(int i) { return i >= 0 && i < number && items[i] != nullptr; }

CFontHox* Font_Data(int i) { return i >= 0 && i < number ? items[i] : nullptr; }

const char* Font_Name(int i) { return Font_Exists(i) ? names[i] : "<undefined>"; }

int Font_Find(const char* name)
{
    for (int i = 0; i < number; ++i)
        if (items[i] != nullptr && names[i] != nullptr && std::strcmp(names[i], name) == 0) return i;
    return -1;
}

int Font_List(std::vector<int>& out)
{
    for (int i = 0; i < number; ++i)
        if (items[i] != nullptr) out.push_back(i);
    return number;
}

int CountFonts()
{
    int count = 0;
    for (int i = 0; i < number; ++i) count += items[i] != nullptr;
    return count;
}

void Font_Reset_to_Original(int i)
{
    if (i >= 0 && i < originalNumber) items[i] = pOriginalFonts[i];
}

int Font_Add(const char* file, float size, bool bold, bool italic, int first, int last)
{
    return Append([&] { return new CFontHox(file, size, bold, italic, first, last); });
}

int Font_AddSprite(int sprite, int firstChar, bool proportional, int separation)
{
    const std::string characters = CharactersFrom(sprite, firstChar);
    return Font_AddSpriteExt(sprite, characters.c_str(), proportional, separation);
}

int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation)
{
    return Append([&] { return new CFontHox(sprite, characters, proportional, separation); });
}

bool Font_ReplaceSprite(int font, int sprite, int firstChar, bool proportional, int separation)
{
    const std::string characters = CharactersFrom(sprite, firstChar);
    return Font_ReplaceSpriteExt(font, sprite, characters.c_str(), proportional, separation);
}

bool Font_ReplaceSpriteExt(int font, int sprite, const char* characters, bool proportional, int separation)
{
    if (font < 0 || font >= number) return false;
    return Replace(font, new CFontHox(sprite, characters, proportional, separation));
}

bool Font_Delete(int i)
{
    if (!Font_Exists(i)) return false;
    CFontHox::Free(items[i]);
    items[i] = nullptr;
    delete[] names[i];
    names[i] = nullptr;
    return true;
}

void Font_FreeTextures()
{
    for (int i = 0; i < number; ++i)
        if (items[i] != nullptr) items[i]->FreeTexture();
}

void FINALIZE_Font_Main()
{
    Font_FreeTextures();
    Font_Init();
}
