#include "Files/Physics/PhysicsWorld_Class.h"

#include "Files/Instance/Instance_Class.h"

CPhysicsObject* CPhysicsWorld::CreateBody(const CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                                          float offsetY, bool) {
    auto* body = new CPhysicsObject{instance,          offsetX,          offsetY,
                                    fixture->m_shape,  fixture->m_radius, fixture->m_points,
                                    *fixture->m_pFixtureDef, fixture->m_kinematic};
    instance->i_physicsobject = body;
    ++m_bodyCount;
    return body;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* body) {
    if (body == nullptr) return;
    delete body;
    --m_bodyCount;
}
