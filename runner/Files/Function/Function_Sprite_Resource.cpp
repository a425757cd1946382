#include "Files/Function/Function_Sprite_Resource.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Sprite/Sprite_Runtime.h"
#include "Platform/Console.h"
#include "Files/Platform/TBitmap.h"

namespace {

using Args = RValue*;
constexpr uint32_t REF_SURFACE = 0x8000004;

void SetNumber(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = value;
}

void* const* SpriteTable() { return reinterpret_cast<void* const*>(Sprite_Slots().data()); }

// The sprite argument, its index checked against the occupied slots.
int32_t CheckedSprite(const Args args, int i) { return ZubGetRef(args, i, REF_SPRITE, g_NumberOfSprites, SpriteTable()); }
// The sprite argument without a range check.
int32_t AnySprite(const Args args, int i) {
    return ZubGetRef(args, i, REF_SPRITE, g_NumberOfSprites, nullptr, true);
}

bool IsVector(const CSprite* sprite) { return sprite->type == SPRITE_TYPE_SWF || sprite->type == SPRITE_TYPE_VECTOR; }

template <class Read>
void ReadAny(RValue& result, const Args args, Read read) {
    const CSprite* sprite = Sprite_Data(AnySprite(args, 0));
    SetNumber(result, sprite != nullptr ? read(*sprite) : -1.0);
}

template <class Read>
void ReadChecked(RValue& result, const Args args, Read read) {
    const CSprite* sprite = Sprite_Data(CheckedSprite(args, 0));
    SetNumber(result, sprite != nullptr ? read(*sprite) : -1.0);
}

// The surface's rectangle as a 32-bit image. Grabs hold RGBA bytes; images
// made into sprite frames hold BGRA, so red and blue trade places.
std::unique_ptr<IBitmap> Grab(const Args args, int first) {
    const int surface = ZubGetRef(args, first, REF_SURFACE, ZubRefValidator(nullptr), true);
    std::unique_ptr<IBitmap> image(GR_Surface_Screenshot_Part(surface, ZubGetInt32(args, first + 1),
                                                              ZubGetInt32(args, first + 2),
                                                              ZubGetInt32(args, first + 3),
                                                              ZubGetInt32(args, first + 4)));
    if (image == nullptr) return image;
    void* firstRow = nullptr;
    int stride = 0;
    void* bits = image->LockBits(0, &firstRow, &stride);
    auto* row = static_cast<uint8_t*>(firstRow);
    for (int y = 0; y < image->GetHeight(); ++y, row += stride)
        for (int x = 0; x < image->GetWidth(); ++x) std::swap(row[x * 4], row[x * 4 + 2]);
    image->UnlockBits(bits);
    return image;
}

// RGBA rows of a bitmap frame (stored 0xAARRGGBB).
void AppendRgba(std::vector<uint8_t>& out, const uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        out.insert(out.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
}

// Raises the first of the assign and merge refusals that applies.
bool RefuseVectorOrSkeleton(const CSprite* destination, const CSprite* source, const char* verb) {
    if (destination == nullptr || source == nullptr) {
        ZubError("Cannot %s to or from non-existing sprite", verb);
        return true;
    }
    const struct {
        bool applies;
        const char* kind;
    } checks[] = {
        {IsVector(destination), "vector sprites - destination sprite is a vector sprite"},
        {IsVector(source), "vector sprites - source sprite is a vector sprite"},
        {destination->type == SPRITE_TYPE_SKELETON, "skeleton based sprites - destination sprite is a skeleton sprite"},
        {source->type == SPRITE_TYPE_SKELETON, "skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& check : checks) {
        if (!check.applies) continue;
        ZubError("sprite_%s: not supported for %s", verb, check.kind);
        return true;
    }
    return false;
}

}  // namespace

void F_SpriteExists(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int32_t index = ZubGetRef(args, 0, REF_SPRITE, g_NumberOfSprites, nullptr, true, true);
    SetNumber(result, Sprite_Exists(index) ? 1.0 : 0.0);
}

void F_SpriteGetName(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetResultString(result, Sprite_Name(AnySprite(args, 0)));
}

void F_SpriteGetNumber(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadAny(result, args, [](const CSprite& s) { return s.numFrames; });
}
void F_SpriteGetWidth(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadAny(result, args, [](const CSprite& s) { return s.width; });
}
void F_SpriteGetHeight(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadChecked(result, args, [](const CSprite& s) { return s.height; });
}
void F_SpriteGetXOffset(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadChecked(result, args, [](const CSprite& s) { return s.xorigin; });
}
void F_SpriteGetYOffset(RValue& result, CInstance*, CInstance*, int, Args args) {
    ReadChecked(result, args, [](const CSprite& s) { return s.yorigin; });
}

void F_SpriteAdd(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int index = Sprite_Add(ZubGetString(args, 0), ZubGetInt32(args, 1), false, ZubGetInt32(args, 2) > 0,
                                 ZubGetInt32(args, 3) > 0, false, ZubGetInt32(args, 4), ZubGetInt32(args, 5));
    SetResultRef(result, REF_SPRITE, index);
}

void F_SpriteAddExt(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int index = Sprite_Add_Async(ZubGetString(args, 0), ZubGetInt32(args, 1), ZubGetInt32(args, 2),
                                       ZubGetInt32(args, 3), ZubGetBool(args, 4));
    SetResultRef(result, REF_SPRITE, index);
}

void F_SpriteCreateFromSurface(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetResultRef(result, REF_SPRITE, -1);
    if (ZubGetInt32(args, 3) < 1 || ZubGetInt32(args, 4) < 1) return;
    const int index = Sprite_AddNamed(nullptr);
    SetResultRef(result, REF_SPRITE, index);
    std::unique_ptr<IBitmap> image = Grab(args, 0);
    if (image == nullptr) return;
    const int removeBack = ZubGetInt32(args, 5);
    Sprite_Data(index)->CreateFromBitmap(image.get(), true, removeBack > 0, ZubGetInt32(args, 6) > 0, false,
                                         ZubGetInt32(args, 7), ZubGetInt32(args, 8), removeBack < 1);
    Sprite_SetName(index, nullptr);
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int, Args args) {
    CSprite* sprite = Sprite_Data(CheckedSprite(args, 0));
    if (sprite == nullptr) return;
    if (sprite->type != SPRITE_TYPE_BITMAP) {
        ZubError("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    if (sprite->bitmaps.empty()) {
        ZubError("sprite_add_from_surface() requires the destination sprite to have been duplicated");
        return;
    }
    std::unique_ptr<IBitmap> image = Grab(args, 1);
    if (image == nullptr) return;
    const int removeBack = ZubGetInt32(args, 6);
    sprite->AddFromBitmap(image.get(), removeBack > 0, ZubGetInt32(args, 7) > 0, removeBack < 1);
    MarkInstancesAsDirty(sprite->index);
}

void F_SpriteReplace(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int32_t index = CheckedSprite(args, 0);
    const bool loaded = Sprite_Replace(index, ZubGetString(args, 1), ZubGetInt32(args, 2), true,
                                       ZubGetInt32(args, 3) > 0, ZubGetInt32(args, 4) > 0, true,
                                       ZubGetInt32(args, 5), ZubGetInt32(args, 6));
    SetResultRef(result, REF_SPRITE, loaded ? 1 : 0);
}

void F_SpriteDelete(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int32_t index = CheckedSprite(args, 0);
    if (index < g_OriginalNumberOfSprites) {
        SetNumber(result, -1.0);
        return;
    }
    SetNumber(result, Sprite_Remove(index) ? 1.0 : 0.0);
}

void F_SpriteDuplicate(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int32_t index = CheckedSprite(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite != nullptr && IsVector(sprite)) {
        ZubError("sprite_duplicate: not supported for vector sprites");
        return;
    }
    if (sprite != nullptr && sprite->type == SPRITE_TYPE_SKELETON) {
        ZubError("sprite_duplicate: not supported for skeleton based sprites");
        return;
    }
    SetResultRef(result, REF_SPRITE, Sprite_Duplicate(index));
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t destination = CheckedSprite(args, 0);
    const int32_t source = CheckedSprite(args, 1);
    if (RefuseVectorOrSkeleton(Sprite_Data(destination), Sprite_Data(source), "assign")) return;
    if (!Sprite_Assign(destination, source)) ZubError("Error assigning a sprite.");
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int, Args args) {
    const int32_t destination = CheckedSprite(args, 0);
    const int32_t source = CheckedSprite(args, 1);
    if (RefuseVectorOrSkeleton(Sprite_Data(destination), Sprite_Data(source), "merge")) return;
    Sprite_Data(destination)->AddFromSprite(Sprite_Data(source));
    MarkInstancesAsDirty(destination);
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int, Args args) {
    const CSprite* sprite = Sprite_Data(CheckedSprite(args, 0));
    if (sprite == nullptr) return;
    if (sprite->type != SPRITE_TYPE_BITMAP) {
        ZubError("sprite_save: not supported for vector sprites");
        return;
    }
    const int frame = ZubGetInt32(args, 1);
    const char* name = ZubGetString(args, 2);
    const bool present = frame >= 0 && frame < sprite->numFrames &&
                         static_cast<size_t>(frame) < sprite->bitmaps.size() &&
                         sprite->bitmaps[static_cast<size_t>(frame)] != nullptr;
    if (!present) {
        dbg_csol.Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    const CBitmap32* bitmap = sprite->bitmaps[static_cast<size_t>(frame)];
    std::vector<uint8_t> rgba;
    AppendRgba(rgba, bitmap->GetData().pixels, size_t(bitmap->GetWidth()) * size_t(bitmap->GetHeight()));
    WritePNG32(name, rgba.data(), bitmap->GetWidth(), bitmap->GetHeight(), nullptr);
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int, Args args) {
    const CSprite* sprite = Sprite_Data(CheckedSprite(args, 0));
    const char* name = ZubGetString(args, 1);
    if (sprite == nullptr || name == nullptr) return;
    if (sprite->type != SPRITE_TYPE_BITMAP) {
        ZubError("sprite_save_strip: not supported for vector sprites");
        return;
    }
    if (sprite->numFrames <= 0) return;
    const size_t w = size_t(sprite->width), h = size_t(sprite->height), frames = size_t(sprite->numFrames);
    std::vector<uint32_t> strip(frames * w * h, 0xFF000000u);
    for (size_t f = 0; f < frames; ++f) {
        const CBitmap32* bitmap = f < sprite->bitmaps.size() ? sprite->bitmaps[f] : nullptr;
        if (bitmap == nullptr) {
            dbg_csol.Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        const size_t bw = std::min(w, size_t(bitmap->GetWidth()));
        const size_t bh = std::min(h, size_t(bitmap->GetHeight()));
        for (size_t y = 0; y < bh; ++y)
            std::memcpy(&strip[y * frames * w + f * w], bitmap->GetData().pixels + y * size_t(bitmap->GetWidth()),
                        bw * 4);
    }
    std::vector<uint8_t> rgba;
    AppendRgba(rgba, strip.data(), strip.size());
    WritePNG32(name, rgba.data(), int(frames * w), int(h), nullptr);
}
