#include "Files/Animation/SkeletonAnimation_Class.h"

CInstance* CSkeletonSprite::ms_drawInstance = nullptr;

int CSkeletonInstance::FrameCount(const CSprite*, int) const {
    return m_pSkeletonSprite != nullptr ? m_pSkeletonSprite->m_frameCount : 0;
}

bool CSkeletonInstance::ComputeBoundingBox(tagZubRECT&, float, float, float, float, float, float) { return false; }

bool CSkeletonInstance::SetAnimationTransform(float, float, float, float, void*, const CSprite*) { return false; }

bool CSkeletonInstance::PointCollision(int, float, float, float, float, float, float, float) { return false; }

bool CSkeletonInstance::RectangleCollision(int, float, float, float, float, float, float, float, float, float) {
    return false;
}

bool CSkeletonInstance::EllipseCollision(int, float, float, float, float, float, float, float, float, float) {
    return false;
}

bool CSkeletonInstance::LineCollision(int, float, float, float, float, float, float, float, float, float) {
    return false;
}

bool CSkeletonInstance::SkeletonCollision(int, float, float, float, float, float, CSkeletonInstance*, int, float,
                                          float, float, float, float) {
    return false;
}

bool CSkeletonInstance::SpriteCollision(int, float, float, float, float, float, const CSprite*, int,
                                        const tagZubRECT&, float, float, float, float, float) {
    return false;
}
