#include "Files/Function/Function_Sprite_Prefetch.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

namespace {

using Args = RValue*;

void SetNumber(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = value;
}

int32_t SpriteArg(const RValue* args, int i) { return ZubGetRef(args, i, REF_SPRITE, g_NumberOfSprites, nullptr); }

// A frame's texture: texture ids stand for themselves, page entries for their page.
int FrameTexture(const CSprite& sprite, int frame) {
    const intptr_t value = sprite.GetTexture(frame);
    if (value == -1 || static_cast<uint64_t>(value) <= static_cast<uint64_t>(tex_numb)) return int(value);
    return reinterpret_cast<const ZubTPageEntry*>(value)->texture;
}

Texture* OwnTexture(int id) {
    const RTexture* slot = GR_Texture_Get_NoLoad(id);
    return slot != nullptr && !slot->borrowed ? slot->gpuTexture : nullptr;
}

// Group of the texture handled last, -1 for none.
int Prefetch(int id) {
    const RTexture* slot = GR_Texture_Get(id, false, true, false, true);
    if (slot == nullptr || slot->borrowed) return -1;
    if (slot->gpuTexture != nullptr) Graphics::PrefetchTexture(slot->gpuTexture);
    return slot->group;
}

int Flush(int id) {
    if (Texture* texture = OwnTexture(id)) Graphics::FlushTexture(texture);
    return -1;
}

enum class Outcome { Handled, Skeleton, Refused };

// Handles one sprite's textures with `each`; messages carry the built-in's name.
Outcome HandleSprite(const char* builtin, int index, int (*each)(int), bool refresh) {
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        dbg_csol.Output("%s: Sprite id %d not found\n", builtin, index);
        return Outcome::Handled;
    }
    if (sprite->type == SPRITE_TYPE_SWF || sprite->type == SPRITE_TYPE_VECTOR) {
        dbg_csol.Output("%s: not supported for vector sprites (sprite id %d)\n", builtin, index);
        return Outcome::Refused;
    }
    if (sprite->type == SPRITE_TYPE_SKELETON) {
        // Skeleton atlases are not kept as textures of their own yet.
        if (sprite->skeleton == nullptr) {
            dbg_csol.Output("%s: spine sprite does not have skeleton (sprite id %d)\n", builtin, index);
            return Outcome::Refused;
        }
        return Outcome::Skeleton;
    }
    int group = -1;
    for (int frame = 0; frame < sprite->numFrames; ++frame) {
        const int remembered = each(FrameTexture(*sprite, frame));
        if (remembered >= 0) group = remembered;
    }
    if (refresh) TextureGroupInfo_RefreshTextureState(group);
    return Outcome::Handled;
}

void Single(RValue& result, const Args args, const char* builtin, int (*each)(int), bool prefetch) {
    SetNumber(result, -1.0);
    const int index = SpriteArg(args, 0);
    if (!prefetch) Graphics::Flush();
    if (HandleSprite(builtin, index, each, prefetch) == Outcome::Handled) SetNumber(result, 0.0);
}

void Multi(RValue& result, const Args args, const char* builtin, int (*each)(int), bool prefetch) {
    SetNumber(result, -1.0);
    if (args[0].Kind() != VALUE_ARRAY) {
        dbg_csol.Output("%s: parameter should be array of sprite indices\n", builtin);
        return;
    }
    const RefDynamicArrayOfRValue* array = args[0].pArray;
    if (array == nullptr || array->m_Array == nullptr) {
        dbg_csol.Output("%s: array parameter invalid\n", builtin);
        return;
    }
    if (!prefetch) Graphics::Flush();
    for (int i = 0; i < array->length; ++i) {
        const int index = ZubGetRef(array->m_Array, i, REF_SPRITE, g_NumberOfSprites, nullptr);
        if (HandleSprite(builtin, index, each, prefetch) != Outcome::Handled) return;
    }
    SetNumber(result, 0.0);
}

}  // namespace

void F_SpritePrefetch(RValue& result, CInstance*, CInstance*, int, Args args) {
    Single(result, args, "sprite_prefetch", Prefetch, true);
}
void F_SpritePrefetchMulti(RValue& result, CInstance*, CInstance*, int, Args args) {
    Multi(result, args, "sprite_prefetch_multi", Prefetch, true);
}
void F_SpriteFlush(RValue& result, CInstance*, CInstance*, int, Args args) {
    Single(result, args, "sprite_flush", Flush, false);
}
void F_SpriteFlushMulti(RValue& result, CInstance*, CInstance*, int, Args args) {
    Multi(result, args, "sprite_flush_multi", Flush, false);
}

void F_SpriteSetSpeed(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int index = SpriteArg(args, 0);
    FREE_RValue(&result);
    result.kind = VALUE_UNDEFINED;
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        dbg_csol.Output("Sprite id %d not found\n", index);
        return;
    }
    sprite->playbackSpeed = ZubGetFloat(args, 1);
    sprite->playbackSpeedType = ZubGetInt32(args, 2);
    if (sprite->sequence == nullptr) return;
    sprite->sequence->m_playbackSpeed = sprite->playbackSpeed;
    sprite->sequence->m_playbackSpeedType = sprite->playbackSpeedType;
}

void F_SpriteGetSpeedType(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int index = SpriteArg(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) dbg_csol.Output("Sprite id %d not found\n", index);
    SetNumber(result, sprite == nullptr             ? -1.0
                      : sprite->sequence != nullptr ? double(sprite->sequence->m_playbackSpeedType)
                                                    : double(sprite->playbackSpeedType));
}

void F_SpriteGetSpeed(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int index = SpriteArg(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) dbg_csol.Output("Sprite id %d not found\n", index);
    SetNumber(result, sprite == nullptr             ? -1.0
                      : sprite->sequence != nullptr ? double(sprite->sequence->m_playbackSpeed)
                                                    : double(sprite->playbackSpeed));
}
