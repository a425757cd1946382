// Physics fixtures: the shape and settings a body is made from. Only what
// instances hand over so far; the physics engine comes later.
#pragma once

#include <cstdint>
#include <vector>

enum : int32_t {
    FIXTURE_SHAPE_NONE = -1,
    FIXTURE_SHAPE_CIRCLE = 0,
    FIXTURE_SHAPE_POLYGON = 1,
};

struct CPhysicsFixtureDef {
    bool isSensor = false;
    int16_t groupIndex = 0;
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
};

struct CPhysicsFixture {
    struct Point {
        float x;
        float y;
    };

    int32_t m_id;
    int32_t m_shape = FIXTURE_SHAPE_NONE;
    float m_radius = 0.0f;
    std::vector<Point> m_points;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    bool m_awake = false;
    bool m_kinematic = false;
    CPhysicsFixtureDef* m_pFixtureDef;

    explicit CPhysicsFixture(int32_t id) : m_id(id), m_pFixtureDef(new CPhysicsFixtureDef) {}
    ~CPhysicsFixture() { delete m_pFixtureDef; }
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    void SetPolygonShape() { m_shape = FIXTURE_SHAPE_POLYGON; }
    void SetCircleShape(float radius) {
        m_shape = FIXTURE_SHAPE_CIRCLE;
        m_radius = radius;
    }
    void AddShapePoint(float x, float y) { m_points.push_back({x, y}); }
};

struct CPhysicsFixtureFactory {
    // A new fixture under a new id.
    static CPhysicsFixture* CreateFixture();
    static CPhysicsFixture* FindFixture(int32_t id);
    static void DestroyFixture(int32_t id);
};
