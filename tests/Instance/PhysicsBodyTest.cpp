// Physics bodies of instances whose type uses physics.
#include <cstring>

#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Sprite/Sprite_Class.h"
#include "InstanceFixture.h"
#include "Platform/MemoryManager.h"

namespace {

class PhysicsBody : public InstanceFixture {
protected:
    CPhysicsWorld m_world;
    CObjectHox* m_type = nullptr;
    int m_sprite = -1;

    void SetUp() override {
        InstanceFixture::SetUp();
        m_room.m_pPhysicsWorld = &m_world;
        m_sprite = Sprite_AddEmpty();
        m_type = NewType("obj_crate");
        m_type->m_physicsObject = true;
        m_type->m_spriteIndex = m_sprite;
    }

    void TearDown() override {
        InstanceFixture::TearDown();
        Sprite_Delete(m_sprite);
    }

    void SetShape(int shape, std::initializer_list<float> coordinates) {
        m_type->m_physicsShape = shape;
        m_type->m_physicsShapePointCount = static_cast<int32_t>(coordinates.size() / 2);
        auto* points = static_cast<float*>(
            MemoryManager::Alloc(sizeof(float) * coordinates.size(), __FILE__, __LINE__, false));
        std::memcpy(points, coordinates.begin(), sizeof(float) * coordinates.size());
        MemoryManager::Free(m_type->m_physicsShapePoints, false);
        m_type->m_physicsShapePoints = points;
    }

    // An instance with the scales and its body.
    CInstance* Scaled(float xscale, float yscale) {
        CInstance* instance = Create(m_type, 100001 + static_cast<int>(m_instances.size()));
        instance->i_imagescalex = xscale;
        instance->i_imagescaley = yscale;
        instance->CreatePhysicsBody(&m_room);
        return instance;
    }
};

TEST_F(PhysicsBody, CircleScalesMayDifferOnlySlightly) {
    SetShape(PHYSICS_SHAPE_CIRCLE, {8.0f, 6.0f, 10.0f, 0.0f});
    m_type->m_physicsDensity = 0.5f;
    m_type->m_physicsKinematic = true;
    CInstance* even = Scaled(2.0f, 2.00005f);
    ASSERT_NE(even->i_physicsobject, nullptr);
    const CPhysicsObject& body = *even->i_physicsobject;
    EXPECT_EQ(body.m_pInstance, even);
    EXPECT_EQ(body.m_shape, FIXTURE_SHAPE_CIRCLE);
    EXPECT_FLOAT_EQ(body.m_radius, 0.1f * 10.0f * 2.0f);
    EXPECT_EQ(body.m_offsetX, -16.0f);
    EXPECT_EQ(body.m_offsetY, -12.0f) << "both offsets scale by x";
    EXPECT_EQ(body.m_def.density, 0.5f);
    EXPECT_TRUE(body.m_kinematic);

    m_type->SetName("obj_ball");
    CInstance* uneven = nullptr;
    EXPECT_EQ(ErrorOf([&] { uneven = Scaled(2.0f, 2.001f); }),
              "Image scale for physics object using circle collision should not vary across axes: obj_ball\n");
    EXPECT_EQ(m_world.m_bodyCount, 1);
}

TEST_F(PhysicsBody, CircleNeedsTwoPoints) {
    SetShape(PHYSICS_SHAPE_CIRCLE, {8.0f, 6.0f});
    EXPECT_EQ(ErrorOf([&] { Scaled(1.0f, 1.0f); }), "Corrupt shape data for obj_crate\n");
    EXPECT_EQ(m_world.m_bodyCount, 0);
}

TEST_F(PhysicsBody, MirroredPolygonReversesItsPoints) {
    SetShape(PHYSICS_SHAPE_POLYGON, {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 20.0f});
    const CPhysicsObject& plain = *Scaled(1.0f, 1.0f)->i_physicsobject;
    const CPhysicsObject& mirrored = *Scaled(-1.0f, 1.0f)->i_physicsobject;
    ASSERT_EQ(plain.m_points.size(), 3u);
    ASSERT_EQ(mirrored.m_points.size(), 3u);
    EXPECT_FLOAT_EQ(plain.m_points[1].x, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_points[2].y, 2.0f);
    EXPECT_FLOAT_EQ(mirrored.m_points[0].x, -1.0f);
    EXPECT_FLOAT_EQ(mirrored.m_points[0].y, 2.0f);
    EXPECT_FLOAT_EQ(mirrored.m_points[2].x, 0.0f);
}

TEST_F(PhysicsBody, NoBodyWithoutPointsSpriteOrWorld) {
    EXPECT_EQ(Scaled(1.0f, 1.0f)->i_physicsobject, nullptr) << "no shape points";
    SetShape(PHYSICS_SHAPE_BOX, {0.0f, 0.0f, 4.0f, 0.0f, 4.0f, 4.0f, 0.0f, 4.0f});
    m_type->m_spriteIndex = -1;
    EXPECT_EQ(Scaled(1.0f, 1.0f)->i_physicsobject, nullptr) << "no sprite";
    m_type->m_spriteIndex = m_sprite;
    m_room.m_pPhysicsWorld = nullptr;
    EXPECT_EQ(Scaled(1.0f, 1.0f)->i_physicsobject, nullptr) << "no world";
    m_room.m_pPhysicsWorld = &m_world;
    EXPECT_NE(Scaled(1.0f, 1.0f)->i_physicsobject, nullptr);
}

TEST_F(PhysicsBody, ObjectChangeReplacesTheBody) {
    SetShape(PHYSICS_SHAPE_BOX, {0.0f, 0.0f, 4.0f, 0.0f, 4.0f, 4.0f, 0.0f, 4.0f});
    CObjectHox* plain = NewType("obj_plain");
    CInstance* a = Scaled(1.0f, 1.0f);
    ASSERT_NE(a->i_physicsobject, nullptr);
    a->ChangeObjectIndex(plain->m_index);
    EXPECT_EQ(a->i_physicsobject, nullptr);
    EXPECT_EQ(m_world.m_bodyCount, 0);
    a->ChangeObjectIndex(m_type->m_index);
    EXPECT_NE(a->i_physicsobject, nullptr);
    EXPECT_EQ(m_world.m_bodyCount, 1);
}

}  // namespace
