#include "Files/Function/Function_Sprite.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;

constexpr uint32_t kWhite = 0xFFFFFF;

float F(const Args args, int i) { return ZubGetFloat(args, i); }
uint32_t C(const Args args, int i) { return uint32_t(ZubGetInt32(args, i)); }

bool IsInstance(const CInstance* self) { return self != nullptr && self->m_kind == OBJECT_KIND_CINSTANCE; }

// Frame argument: a negative frame takes an instance's image_index.
float FrameArg(CInstance* self, const Args args)
{
    const float frame = F(args, 1);
    return frame < 0.0f && IsInstance(self) ? self->GetImageIndex() : frame;
}

// Bounds only: an empty slot gets the built-in's own error.
int32_t SpriteIndexArg(const Args args) { return ZubGetRef(args, 0, REF_SPRITE, g_NumberOfSprites, nullptr); }

// The sprite argument, raising the missing-sprite error.
CSprite* SpriteArg(const Args args, const char* missing)
{
    const int32_t index = SpriteIndexArg(args);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) ZubError(missing, index);
    return sprite;
}

constexpr const char* kUnable = "Unable to render sprite %d\n";

bool IsVector(const CSprite& sprite) { return sprite.type == SPRITE_TYPE_SWF || sprite.type == SPRITE_TYPE_VECTOR; }

// Raises the type errors of a built-in; false when it cannot draw.
bool Drawable(const CSprite& sprite, const char* name, bool vectorAllowed)
{
    if (!vectorAllowed && IsVector(sprite)) {
        ZubError("%s: not supported for vector sprites", name);
        return false;
    }
    if (sprite.type == SPRITE_TYPE_SKELETON) {
        ZubError("%s: not supported for skeleton based sprites", name);
        return false;
    }
    return true;
}

// The sprite of a fast path, raising the negative-frame and missing errors.
CSprite* FastSprite(CInstance* self, int sprite, float& frame, const char* negative)
{
    if (frame < 0.0f) {
        if (!IsInstance(self)) {
            ZubError("%s", negative);
            return nullptr;
        }
        frame = self->GetImageIndex();
    }
    CSprite* data = Sprite_Data(sprite);
    if (data == nullptr) ZubError(kUnable, sprite);
    return data;
}

// Binds the skeleton drawer to self while self draws its own sprite.
class SkeletonBinding {
public:
    SkeletonBinding(CInstance* self, int sprite) : m_previous(CSkeletonSprite::ms_drawInstance)
    {
        const bool own = IsInstance(self) && self->i_spriteindex == sprite;
        CSkeletonSprite::ms_drawInstance = own ? self : nullptr;
    }
    ~SkeletonBinding() { CSkeletonSprite::ms_drawInstance = m_previous; }
    SkeletonBinding(const SkeletonBinding&) = delete;
    SkeletonBinding& operator=(const SkeletonBinding&) = delete;

private:
    CInstance* m_previous;
};

void DrawTiledInRoom(CSprite& sprite, float frame, float x, float y, float xscale, float yscale, uint32_t colour,
                     float alpha)
{
    if (Run_Room == nullptr) return;
    sprite.DrawTiled(frame, x, y, xscale, yscale, true, true, 0.0f, 0.0f, float(Run_Room->m_width),
                     float(Run_Room->m_height), colour, alpha);
}

void DrawExt(CInstance* self, CSprite& sprite, int index, float frame, float x, float y, float xscale, float yscale,
             float angle, uint32_t colour, float alpha)
{
    SkeletonBinding binding(self, index);
    sprite.Draw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

}  // namespace

void ZubKez_draw_self(CInstance* self)
{
    if (!IsInstance(self)) {
        ZubError("draw_self() can only be called from an instance\n");
        return;
    }
    CSprite* sprite = Sprite_Data(self->i_spriteindex);
    if (sprite == nullptr) return;
    const float frame = self->i_imageindex + self->i_imageadvance;
    self->i_imageadvance = 0.0f;
    CSkeletonSprite::ms_drawInstance = self;
    sprite->Draw(frame, self->i_x, self->i_y, self->i_imagescalex, self->i_imagescaley, self->i_imageangle,
                 self->i_imageblend, self->i_imagealpha);
    CSkeletonSprite::ms_drawInstance = nullptr;
}

void ZubKez_draw_sprite(CInstance* self, int sprite, float frame, float x, float y)
{
    CSprite* data = FastSprite(self, sprite, frame,
                               "draw_sprite() can only be called with a negative "
                               "index from an instance\n");
    if (data != nullptr) data->DrawSimple(frame, x, y);
}

void ZubKez_draw_sprite_ext(CInstance* self, int sprite, float frame, float x, float y, float xscale, float yscale,
                            float angle, int colour, float alpha)
{
    CSprite* data = FastSprite(self, sprite, frame,
                               "draw_sprite_ext() can only be called with a "
                               "negative index from an instance\n");
    if (data != nullptr)
        DrawExt(self, *data, sprite, frame, x, y, xscale, yscale, angle, uint32_t(colour) & kWhite, alpha);
}

void ZubKez_draw_sprite_part(CInstance* self, int sprite, float frame, float left, float top, float width, float height,
                             float x, float y)
{
    CSprite* data = FastSprite(self, sprite, frame,
                               "draw_sprite_part() can only be called with a "
                               "negative index from an instance\n");
    if (data != nullptr) data->DrawPart(frame, left, top, width, height, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_DrawSelf(RValue&, CInstance* self, CInstance*, int, Args) { ZubKez_draw_self(self); }

void F_DrawSprite(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite != nullptr) sprite->DrawSimple(frame, F(args, 2), F(args, 3));
}

void F_DrawSpriteExt(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    const int32_t index = SpriteIndexArg(args);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        ZubError(kUnable, index);
        return;
    }
    DrawExt(self, *sprite, index, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), C(args, 7),
            F(args, 8));
}

void F_DrawSpritePos(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, "Trying to draw non-existing sprite.");
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_pos", false)) return;
    sprite->DrawPos(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                    F(args, 9), 0xFFFFFFFF, F(args, 10));
}

void F_DrawSpriteStretched(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_stretched", true)) return;
    sprite->DrawStretched(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), kWhite, GR_Draw_Get_Alpha());
}

void F_DrawSpriteStretchedExt(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_stretched_ext", true)) return;
    sprite->DrawStretched(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}

void F_DrawSpritePart(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_part", false)) return;
    sprite->DrawPart(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), 1.0f, 1.0f, kWhite,
                     GR_Draw_Get_Alpha());
}

void F_DrawSpritePartExt(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_part_ext", false)) return;
    sprite->DrawPart(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                     F(args, 9), C(args, 10), F(args, 11));
}

void F_DrawSpriteGeneral(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_general", false)) return;
    sprite->DrawGeneral(frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                        F(args, 9), F(args, 10), C(args, 11), C(args, 12), C(args, 13), C(args, 14), F(args, 15));
}

void F_DrawSpriteTiled(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_tiled", true)) return;
    DrawTiledInRoom(*sprite, frame, F(args, 2), F(args, 3), 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

void F_DrawSpriteTiledExt(RValue&, CInstance* self, CInstance*, int, Args args)
{
    const float frame = FrameArg(self, args);
    CSprite* sprite = SpriteArg(args, kUnable);
    if (sprite == nullptr || !Drawable(*sprite, "draw_sprite_tiled_ext", true)) return;
    DrawTiledInRoom(*sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}
