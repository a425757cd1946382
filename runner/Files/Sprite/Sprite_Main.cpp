#include "Files/Sprite/Sprite_Main.h"

#include <memory>
#include <string>

#include "Files/Base/CHashMap.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

int32_t g_OriginalNumberOfSprites = 0;

namespace {

using NameIndex = CHashMap<const char*, int, 3>;

std::vector<std::unique_ptr<char[]>>& SpriteNames() {
    static std::vector<std::unique_ptr<char[]>> names;
    return names;
}

std::vector<CSprite*>& OriginalSprites() {
    static std::vector<CSprite*> sprites;
    return sprites;
}

std::unique_ptr<NameIndex>& Lookup() {
    static std::unique_ptr<NameIndex> lookup = std::make_unique<NameIndex>();
    return lookup;
}

std::unique_ptr<char[]> CopyText(const char* text) {
    const size_t length = std::strlen(text);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

// The record of one entry, or null when its header or name is not in the file.
CSprite* LoadEntry(const WadView& file, uint32_t offset, const uint8_t* fileStart, const char*& name) {
    name = file.Holds(offset, CSprite::SPRITE_HEADER_BYTES) ? file.Text(file.U32(offset)) : nullptr;
    if (name == nullptr) {
        dbg_csol.Output("Sprite entry at %u lies outside the file\n", offset);
        return nullptr;
    }
    auto* sprite = new CSprite();
    sprite->LoadFromChunk(file.base + offset, fileStart);
    return sprite;
}

}  // namespace

void Sprite_Init() {
    for (CSprite*& sprite : Sprite_Slots()) delete sprite;
    Sprite_Slots().clear();
    OriginalSprites().clear();
    SpriteNames().clear();
    Lookup() = std::make_unique<NameIndex>();
    g_NumberOfSprites = 0;
    g_OriginalNumberOfSprites = 0;
}

bool Sprite_Load(const uint8_t* chunk, uint32_t length, const uint8_t* fileStart) {
    const WadView file = WadView::From(fileStart);
    const WadView payload{chunk, length};
    const uint32_t count = payload.Holds(0, 4) ? payload.U32(0) : 0;
    const uint32_t slots = payload.Holds(4, static_cast<uint64_t>(count) * 4) ? count : 0;
    if (slots != count) dbg_csol.Output("Sprite table runs past the end of its chunk\n");
    for (CSprite*& sprite : Sprite_Slots()) delete sprite;
    // The names of the sprites replaced here go with them: so does the index over them.
    Lookup() = std::make_unique<NameIndex>();
    Sprite_Slots().assign(slots, nullptr);
    OriginalSprites().assign(slots, nullptr);
    SpriteNames().resize(slots);
    g_NumberOfSprites = g_OriginalNumberOfSprites = static_cast<int32_t>(slots);
    for (uint32_t i = 0; i < slots; ++i) {
        const uint32_t offset = payload.U32(4 + 4 * static_cast<uint64_t>(i));
        const char* text = nullptr;
        CSprite* sprite = offset != 0 ? LoadEntry(file, offset, fileStart, text) : nullptr;
        SpriteNames()[i] = sprite != nullptr ? CopyText(text) : nullptr;
        Sprite_Slots()[i] = OriginalSprites()[i] = sprite;
        if (sprite == nullptr) continue;
        sprite->index = static_cast<int32_t>(i);
        sprite->name = SpriteNames()[i].get();
        Lookup()->Insert(sprite->name, static_cast<int>(i));
    }
    return true;
}

void Sprite_InitTextures() {
    for (CSprite* sprite : Sprite_Slots()) {
        if (sprite == nullptr) continue;
        sprite->InitTexture(false, false);
        sprite->InitLocalTPE();
    }
}

void Sprite_FreeTextures() {
    for (CSprite* sprite : Sprite_Slots())
        if (sprite != nullptr) sprite->FreeTexture();
}

void Sprite_Free() {
    for (CSprite*& sprite : Sprite_Slots()) delete sprite;
    Sprite_Slots().clear();
    g_NumberOfSprites = 0;
}

int32_t Sprite_Number() { return g_NumberOfSprites; }

const char* Sprite_Name(int index) {
    const CSprite* sprite = Sprite_Data(index);
    return sprite != nullptr && sprite->name != nullptr ? sprite->name : "<undefined>";
}

// The index under the name; a name the index does not hold (given to a
// run-time sprite) is looked for among the slots.
int Sprite_Find(const char* name) {
    if (name == nullptr) return -1;
    const int* index = Lookup()->FindCheckKey(name);
    return index != nullptr ? *index : -1;
}

void Sprite_List(std::vector<int>& out) {
    for (int index = 0; index < g_NumberOfSprites; ++index)
        if (Sprite_Exists(index)) out.push_back(index);
}

int CountSprites() {
    int count = 0;
    for (int index = 0; index < g_NumberOfSprites; ++index) count += Sprite_Exists(index) ? 1 : 0;
    return count;
}

void Sprite_SetName(int index, const char* name) {
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    if (SpriteNames().size() <= static_cast<size_t>(index)) SpriteNames().resize(static_cast<size_t>(index) + 1);
    std::unique_ptr<char[]>& slot = SpriteNames()[static_cast<size_t>(index)];
    const std::string own = name != nullptr   ? std::string(name)
                            : slot != nullptr ? std::string(slot.get())
                                              : "__newsprite" + std::to_string(index);
    if (slot == nullptr || own != slot.get()) {
        if (slot != nullptr) Lookup()->DeleteCheckKey(slot.get());
        slot = CopyText(own.c_str());
        Lookup()->Insert(slot.get(), index);
    }
    sprite->index = index;
    sprite->name = slot.get();
}

void Sprite_ForgetName(int index) {
    if (index < 0 || static_cast<size_t>(index) >= SpriteNames().size()) return;
    std::unique_ptr<char[]>& slot = SpriteNames()[static_cast<size_t>(index)];
    if (slot == nullptr) return;
    Lookup()->DeleteCheckKey(slot.get());
    slot.reset();
}
