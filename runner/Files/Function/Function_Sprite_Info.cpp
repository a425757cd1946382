#include "Files/Function/Function_Sprite_Info.h"

#include <cmath>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Image_Resample.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;
constexpr uint32_t kMembers = ERV_Enumerable | ERV_Configurable | ERV_Writable;

int32_t SpriteArg(const Args args) {
    return ZubGetRef(args, 0, REF_SPRITE, g_NumberOfSprites, reinterpret_cast<void* const*>(Sprite_Slots().data()));
}

// The entry's place on its page as u, v, u, v, trim offset and crop ratios;
// the default 0, 0, 1, 1, 0, 0, 1, 1 without an entry or a page.
void UVs(RValue& result, const ZubTPageEntry* entry) {
    const RTexture* page = entry != nullptr ? GR_Texture_Get(entry->texture, false, false, false, false) : nullptr;
    FREE_RValue(&result);
    if (page == nullptr || page->width <= 0 || page->height <= 0) {
        CreateArray(&result, 8, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
        return;
    }
    const float iw = 1.0f / float(page->width), ih = 1.0f / float(page->height);
    CreateArray(&result, 8, double(iw * float(entry->x)), double(ih * float(entry->y)),
                double(iw * float(entry->x + entry->w)), double(ih * float(entry->y + entry->h)),
                double(entry->x_offset), double(entry->y_offset),
                double(entry->crop_width) / double(entry->original_width),
                double(entry->crop_height) / double(entry->original_height));
}

void Number(ZubObjectBase* into, const char* name, double value) { into->Add(name, value, kMembers); }
void Flag(ZubObjectBase* into, const char* name, bool value) { into->Add(name, value, kMembers); }
void Put(ZubObjectBase* into, const char* name, RValue value) {
    into->Add(name, value, kMembers);
    FREE_RValue(&value);
}

RValue NewStruct() {
    RValue value{};
    ZubSetInstance(&value);
    return value;
}

RValue Undefined() {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    return value;
}

RValue FrameStruct(const ZubTPageEntry* entry) {
    RValue value = NewStruct();
    const ZubTPageEntry e = entry != nullptr ? *entry : ZubTPageEntry{};
    const struct {
        const char* key;
        int16_t field;
    } fields[] = {{"x", e.x},
                  {"y", e.y},
                  {"w", e.w},
                  {"h", e.h},
                  {"x_offset", e.x_offset},
                  {"y_offset", e.y_offset},
                  {"crop_width", e.crop_width},
                  {"crop_height", e.crop_height},
                  {"original_width", e.original_width},
                  {"original_height", e.original_height},
                  {"texture", e.texture}};
    for (const auto& f : fields) Number(value.pObj, f.key, f.field);
    return value;
}

// "frames": one struct per frame; the number 0 when there are none.
RValue Frames(const CSprite& sprite, int count) {
    RValue value{};
    if (count <= 0) {
        value.kind = VALUE_REAL;
        value.val = 0.0;
        return value;
    }
    CreateArray(&value, 0);
    for (int i = 0; i < count; ++i) {
        RValue frame = FrameStruct(sprite.PageEntry(i));
        AddRValueToArray(&value, &frame);
        FREE_RValue(&frame);
    }
    return value;
}

// "frame_info" of the sequence's first track: one struct per keyframe; the
// number 0 when it has none.
RValue FrameInfo(const CSequence& sequence) {
    if (sequence.m_tracks.empty()) return Undefined();
    const std::vector<CSequenceKeyframe>& keys = sequence.m_tracks.front().m_keyframes;
    RValue value{};
    value.kind = VALUE_REAL;
    value.val = 0.0;
    if (keys.empty()) return value;
    CreateArray(&value, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        RValue entry = NewStruct();
        Number(entry.pObj, "frame", keys[i].m_key);
        Number(entry.pObj, "duration", keys[i].m_length);
        Number(entry.pObj, "image_index", double(i));
        AddRValueToArray(&value, &entry);
        FREE_RValue(&entry);
    }
    return value;
}

}  // namespace

void F_SpriteGetUVs(RValue& result, CInstance* self, CInstance*, int, Args args) {
    const int32_t index = SpriteArg(args);
    int frame = ZubGetInt32(args, 1);
    if (frame < 0) {
        if (self == nullptr || self->m_kind != OBJECT_KIND_CINSTANCE) {
            ZubError("sprite_get_uvs() can only be called with a negative index from an instance\n");
            return;
        }
        frame = int(std::floor(self->GetImageIndex()));
    }
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        ZubError("Trying to get texture from non-existing sprite.");
        return;
    }
    if (sprite->type != SPRITE_TYPE_BITMAP) {
        ZubError("sprite_get_uvs: not supported for non-bitmap sprites");
        return;
    }
    const int n = sprite->numFrames;
    UVs(result, n > 0 && sprite->tpes != nullptr ? sprite->PageEntry(((frame % n) + n) % n) : nullptr);
}

void F_SpriteGetTexture(RValue& result, CInstance*, CInstance*, int, Args args) {
    const CSprite* sprite = Sprite_Data(SpriteArg(args));
    const int frame = ZubGetInt32(args, 1);
    FREE_RValue(&result);
    result.kind = VALUE_PTR;
    result.v64 = -1;
    if (sprite == nullptr) {
        ZubError("Trying to get texture from non-existing sprite.");
        return;
    }
    if (sprite->type == SPRITE_TYPE_SWF || sprite->type == SPRITE_TYPE_VECTOR) {
        ZubError("sprite_get_texture: not supported for vector sprites");
        return;
    }
    if (sprite->type == SPRITE_TYPE_SKELETON) {
        ZubError("sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    result.v64 = int64_t(sprite->GetTexture(frame));
}

void F_SpriteGetInfo(RValue& result, CInstance*, CInstance*, int, Args args) {
    const CSprite* sprite = Sprite_Data(SpriteArg(args));
    if (sprite == nullptr) return;
    int frames = sprite->numFrames;
    if (sprite->type == SPRITE_TYPE_BITMAP && frames > 0 && sprite->PageEntry(0) == nullptr) frames = 0;
    FREE_RValue(&result);
    result = NewStruct();
    ZubObjectBase* s = result.pObj;
    Number(s, "width", sprite->width);
    Number(s, "height", sprite->height);
    Number(s, "xoffset", sprite->xorigin);
    Number(s, "yoffset", sprite->yorigin);
    Flag(s, "transparent", sprite->transparent);
    Flag(s, "smooth", sprite->smooth);
    Flag(s, "preload", sprite->preload);
    Number(s, "type", sprite->type);
    Number(s, "bbox_left", sprite->bbox.left);
    Number(s, "bbox_top", sprite->bbox.top);
    Number(s, "bbox_right", sprite->bbox.right);
    Number(s, "bbox_bottom", sprite->bbox.bottom);
    s->Add("name", sprite->name != nullptr ? sprite->name : "", kMembers);
    Number(s, "num_subimages", frames);
    const bool sequenced = sprite->sequence != nullptr;
    Number(s, "frame_speed", sequenced ? sprite->sequence->m_playbackSpeed : sprite->playbackSpeed);
    Number(s, "frame_type", sequenced ? sprite->sequence->m_playbackSpeedType : sprite->playbackSpeedType);
    Flag(s, "use_mask", sprite->collisionKind == COLLISION_KIND_PRECISE);
    Flag(s, "rotated_bounds", sprite->collisionKind == COLLISION_KIND_ROTATED_RECT);
    Number(s, "num_masks", !sprite->masks.empty() ? double(sprite->masks.size()) : double(sprite->numMasks));
    if (sprite->type == SPRITE_TYPE_BITMAP) Put(s, "frames", Frames(*sprite, frames));
    Put(s, "nineslice", Undefined());
    if (sequenced) {
        Put(s, "messages", Undefined());
        Put(s, "frame_info", FrameInfo(*sprite->sequence));
    } else {
        Put(s, "frame_info", Undefined());
        Put(s, "messages", Undefined());
    }
}

void F_TextureGlobalScale(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t scale = ZubGetInt32(args, 0);
    if (scale <= 0 || (scale & (scale - 1)) != 0) {
        ZubError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    g_TextureScale = scale;
}

void F_TextureGetUVs(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int64_t value = ZubGetPtrOrInt(args, 0);
    const bool entry = value != -1 && (value < 0 || value >= tex_numb);
    UVs(result, entry ? TPageEntry_FromValue(value) : nullptr);
}
