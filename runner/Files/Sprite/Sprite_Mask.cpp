// Sprite bounding boxes, culling radius and the collision masks built at run
// time: from frame transparency with an alpha tolerance, or as a filled
// ellipse or diamond.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

uint32_t AlphaBits(uint32_t pixel) { return pixel & 0xFF000000u; }

int Trunc(float value) { return static_cast<int>(value); }

tagZubRECT Clamped(const tagZubRECT& rect, int width, int height) {
    const auto clamp = [](float v, int limit) { return v < 0.0f ? 0.0f : std::min(v, static_cast<float>(limit)); };
    return {clamp(rect.left, width - 1), clamp(rect.top, height - 1), clamp(rect.right, width - 1),
            clamp(rect.bottom, height - 1)};
}

// The box of every pixel whose alpha passes the tolerance, widened into box.
void WidenByAlpha(const CBitmap32& bitmap, int width, int height, uint32_t tolerance, tagZubRECT& box) {
    const TDWordArray& data = bitmap.GetData();
    const int count = data.length / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int at = y * width + x;
            if (at >= count || AlphaBits(data.pixels[at]) <= tolerance) continue;
            box.left = std::min(box.left, static_cast<float>(x));
            box.top = std::min(box.top, static_cast<float>(y));
            box.right = std::max(box.right, static_cast<float>(x));
            box.bottom = std::max(box.bottom, static_cast<float>(y));
        }
}

// Trims a run-time page entry to the frame's pixels whose alpha is not 0.
void TrimEntry(ZubTPageEntry& entry, const CBitmap32& bitmap, int width, int height) {
    tagZubRECT box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    WidenByAlpha(bitmap, width, height, 0, box);
    if (box.left == FLT_MAX) {
        entry.x_offset = entry.y_offset = 0;
        entry.crop_width = entry.crop_height = 1;
        return;
    }
    entry.x_offset = static_cast<int16_t>(box.left);
    entry.y_offset = static_cast<int16_t>(box.top);
    entry.crop_width = static_cast<int16_t>(box.right - box.left + 1);
    entry.crop_height = static_cast<int16_t>(box.bottom - box.top + 1);
    entry.x = static_cast<int16_t>(entry.x + box.left);
    entry.y = static_cast<int16_t>(entry.y + box.top);
}

}  // namespace

void CSprite::ComputeCullRadius() {
    const int32_t w = width - xorigin, h = height - yorigin;
    const int32_t squares[] = {xorigin * xorigin + yorigin * yorigin, w * w + yorigin * yorigin,
                               xorigin * xorigin + h * h, w * w + h * h};
    int32_t radius = 0;
    for (const int32_t d : squares)
        radius = std::max(radius, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(d)))));
    cullRadius = radius;
}

void CSprite::SetBoundingBox(const tagZubRECT& rect) {
    if (bboxMode != BBOX_MODE_MANUAL) return;
    const bool changed =
        rect.left != bbox.left || rect.top != bbox.top || rect.right != bbox.right || rect.bottom != bbox.bottom;
    bbox = rect;
    if (changed) CreateMask();
}

void CSprite::SetBoundingBoxMode(int32_t mode) {
    if (mode < BBOX_MODE_AUTOMATIC || mode > BBOX_MODE_MANUAL || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::ComputeBoundingBox() {
    ComputeCullRadius();
    if (bboxMode == BBOX_MODE_MANUAL) return;
    if ((bboxMode == BBOX_MODE_FULL_IMAGE || (bboxMode == BBOX_MODE_AUTOMATIC && !transparent)) &&
        type != SPRITE_TYPE_SKELETON)
        bbox = {0.0f, 0.0f, static_cast<float>(width - 1), static_cast<float>(height - 1)};
    if (numFrames <= 0) {
        bbox = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    if (bboxMode != BBOX_MODE_AUTOMATIC || bitmaps.empty()) return;
    tagZubRECT box{static_cast<float>(width - 1), static_cast<float>(height - 1), 0.0f, 0.0f};
    for (CBitmap32* bitmap : bitmaps) {
        if (bitmap == nullptr) continue;
        tagZubRECT frame{};
        bitmap->BoundingBox(&frame);
        box = {std::min(box.left, frame.left), std::min(box.top, frame.top), std::max(box.right, frame.right),
               std::max(box.bottom, frame.bottom)};
    }
    bbox = box;
}

void CSprite::FreeMask() { masks.clear(); }

void CSprite::SetColMaskBit(int x, int y, int stride, uint8_t* bits, int size) {
    const int at = y * stride + x / 8;
    if (x < 0 || y < 0 || at >= size) return;
    bits[at] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

void CSprite::TMaskCreate(const std::vector<uint8_t>* previous, std::vector<uint8_t>& target,
                          const CBitmap32* bitmap, int kind, uint32_t tolerance) const {
    const int stride = MaskStride(), rows = MaskRows();
    const int size = static_cast<int>(target.size());
    std::fill(target.begin(), target.end(), 0);
    if (kind == BBOX_KIND_PRECISE && bitmap != nullptr) {
        const TDWordArray& data = bitmap->GetData();
        const int count = data.length / 4;
        for (int r = 0; r < std::max(1, rows); ++r)
            for (int b = 0; b < stride; ++b)
                for (int i = 0; i < 8; ++i) {
                    const int at = (Trunc(bbox.top) + r) * width + Trunc(bbox.left) + 8 * b + i;
                    if (at >= 0 && at < count && AlphaBits(data.pixels[at]) > tolerance)
                        SetColMaskBit(8 * b + i, r, stride, target.data(), size);
                }
    } else if (kind == BBOX_KIND_ELLIPSE || kind == BBOX_KIND_DIAMOND) {
        const float cx = (bbox.left + bbox.right) * 0.5f, cy = (bbox.top + bbox.bottom) * 0.5f;
        const float rx = cx - bbox.left + 0.5f, ry = cy - bbox.top + 0.5f;
        if (rx > 0.0f && ry > 0.0f)
            for (int y = Trunc(bbox.top); y <= Trunc(bbox.bottom); ++y)
                for (int x = Trunc(bbox.left); x <= Trunc(bbox.right); ++x) {
                    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                    const bool inside = kind == BBOX_KIND_ELLIPSE ? dx * dx + dy * dy < 1.0f
                                                                  : std::fabs(dx) + std::fabs(dy) < 1.0f;
                    if (inside)
                        SetColMaskBit(Trunc(x - bbox.left), Trunc(y - bbox.top), stride, target.data(), size);
                }
    }
    if (previous == nullptr) return;
    for (size_t i = 0; i < target.size() && i < previous->size(); ++i) target[i] |= (*previous)[i];
}

size_t CSprite::MaskBytes() const {
    const int stride = MaskStride(), rows = MaskRows();
    return stride > 0 && rows > 0 ? static_cast<size_t>(stride) * static_cast<size_t>(rows) : 0;
}

void CSprite::CreateMask() {
    FreeMask();
    if (collisionKind != COLLISION_KIND_PRECISE || !transparent || numFrames <= 0 || type != SPRITE_TYPE_BITMAP)
        return;
    if (bitmaps.size() < static_cast<size_t>(numFrames) || (tpes != nullptr && !tpesOwned)) return;
    masks.assign(static_cast<size_t>(numFrames), std::vector<uint8_t>(MaskBytes(), 0));
    for (int f = 0; f < numFrames; ++f)
        TMaskCreate(nullptr, masks[static_cast<size_t>(f)], bitmaps[static_cast<size_t>(f)], BBOX_KIND_PRECISE, 0);
}

void CSprite::ComputeMask(bool separate, int32_t mode, const tagZubRECT& rect, int32_t kind, uint32_t tolerance) {
    if (type != SPRITE_TYPE_BITMAP) return;
    FreeMask();
    if (tpes != nullptr && !tpesOwned) return;
    bboxMode = mode;
    if (mode == BBOX_MODE_MANUAL) {
        bbox = kind == BBOX_KIND_ELLIPSE || kind == BBOX_KIND_DIAMOND ? rect : Clamped(rect, width, height);
    } else if (mode == BBOX_MODE_FULL_IMAGE) {
        bbox = {0.0f, 0.0f, static_cast<float>(width - 1), static_cast<float>(height - 1)};
    } else if (mode == BBOX_MODE_AUTOMATIC) {
        tagZubRECT box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const CBitmap32* bitmap : bitmaps)
            if (bitmap != nullptr) WidenByAlpha(*bitmap, width, height, tolerance, box);
        bbox = box.left == FLT_MAX || numFrames <= 0 ? tagZubRECT{0.0f, 0.0f, 0.0f, 0.0f} : box;
        if (tpesOwned && tpes != nullptr)
            for (int f = 0; f < numFrames && f < static_cast<int>(bitmaps.size()) && f < numLocalTpes; ++f)
                if (tpes[f] != nullptr && bitmaps[static_cast<size_t>(f)] != nullptr)
                    TrimEntry(*tpes[f], *bitmaps[static_cast<size_t>(f)], width, height);
    }
    if (kind == BBOX_KIND_RECTANGULAR) return;
    masks.assign(static_cast<size_t>(std::max(0, numFrames)), std::vector<uint8_t>(MaskBytes(), 0));
    const auto frameBitmap = [&](int f) -> const CBitmap32* {
        return f < static_cast<int>(bitmaps.size()) ? bitmaps[static_cast<size_t>(f)] : nullptr;
    };
    for (int f = 0; f < numFrames; ++f) {
        const std::vector<uint8_t>* previous = separate || f == 0 ? nullptr : &masks[0];
        TMaskCreate(previous, masks[static_cast<size_t>(f)], frameBitmap(f), kind, tolerance);
    }
}

void MarkInstancesAsDirty(int spriteIndex) {
    if (Run_Room == nullptr) return;
    for (CRoomInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive})
        for (CInstance* instance = list->m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
            const int collisionSprite = instance->i_maskindex >= 0 ? instance->i_maskindex : instance->i_spriteindex;
            if (collisionSprite != spriteIndex) continue;
            instance->i_flags |= INSTANCE_BBOX_DIRTY;
            CollisionMarkDirty(instance);
        }
}
