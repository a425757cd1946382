// Skeleton sprites and their animated instances. The game has no skeleton
// sprites yet: an instance keeps its frame and the skeleton it came from,
// and every pose and mesh query answers "nothing there".
#pragma once

#include <cstdint>

struct CInstance;
struct CSprite;
struct tagZubRECT;

struct CSkeletonSprite {
    int32_t m_frameCount = 0;

    // The instance being posed, or null.
    static CInstance* ms_drawInstance;
};

struct CSkeletonInstance {
    float m_frame = 0.0f;  // own frame position
    const CSkeletonSprite* m_pSkeletonSprite;

    explicit CSkeletonInstance(const CSkeletonSprite* skeleton) : m_pSkeletonSprite(skeleton) {}
    CSkeletonInstance(const CSkeletonInstance&) = default;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    int FrameCount(const CSprite* sprite, int track) const;
    bool ComputeBoundingBox(tagZubRECT& box, float frame, float x, float y, float xscale, float yscale,
                            float angle);
    bool SetAnimationTransform(float frame, float xscale, float yscale, float angle, void* unused,
                               const CSprite* sprite);
    bool PointCollision(int frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
    bool RectangleCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1,
                            float y1, float x2, float y2);
    bool EllipseCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                          float x2, float y2);
    bool LineCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                       float x2, float y2);
    bool SkeletonCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                           CSkeletonInstance* other, int otherFrame, float ox, float oy, float oxscale,
                           float oyscale, float oangle);
    bool SpriteCollision(int frame, float x, float y, float xscale, float yscale, float angle, const CSprite* other,
                         int otherFrame, const tagZubRECT& otherBox, float ox, float oy, float oxscale,
                         float oyscale, float oangle);
};
