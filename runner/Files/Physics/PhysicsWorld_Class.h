// A room's physics world. Until the physics engine is in, a body only
// records what it was made from.
#pragma once

#include <vector>

#include "Files/Physics/PhysicsFixture_Class.h"

struct CInstance;

// An instance's body.
struct CPhysicsObject {
    CInstance* m_pInstance;
    float m_offsetX;
    float m_offsetY;
    int32_t m_shape;
    float m_radius;
    std::vector<CPhysicsFixture::Point> m_points;
    CPhysicsFixtureDef m_def;
    bool m_kinematic;
};

struct CPhysicsWorld {
    float m_pixelToMetreScale = 0.1f;  // metres per pixel
    int m_bodyCount = 0;

    float GetPixelToMetreScale() const { return m_pixelToMetreScale; }
    // Makes the instance's body from the fixture and stores it in
    // i_physicsobject.
    CPhysicsObject* CreateBody(const CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY,
                               bool unused);
    void DestroyBody(CPhysicsObject* body);
};
