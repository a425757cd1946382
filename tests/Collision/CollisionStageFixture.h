// A current room of logging object types with box sprites, for the
// collision stage, the queries and the instance commands.
#pragma once

#include "../Rooms/RoomEventsFixture.h"
#include "Files/Code/Code_Error.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace collision {

class CollisionStage : public rooms::RoomEvents {
protected:
    CRoom m_room;
    int m_sprite = -1;
    int m_gc = 0;

    void SetUp() override {
        RoomEvents::SetUp();
        m_gc = g_fGarbageCollection;
        g_fGarbageCollection = 0;
        g_fSuppressErrors = 0;
        Sprite_Init();
        CleanCollisions();
        g_fast_collision_add_all_objects = false;
        g_Collision_Compatibility_Mode = false;
        Run_Room = &m_room;
        m_sprite = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(m_sprite);
        sprite->width = sprite->height = 32;
        sprite->bbox = {0.0f, 0.0f, 31.0f, 31.0f};
        sprite->numFrames = 1;
        sprite->collisionKind = COLLISION_KIND_BOX;
    }

    void TearDown() override {
        m_room.ClearInstances(false);
        m_room.ClearDeactiveInstances(false);
        Run_Room = nullptr;
        CleanCollisions();
        g_fast_collision_add_all_objects = false;
        g_InstanceMarkedCount = 0;
        g_fGarbageCollection = m_gc;
        Sprite_Init();
        RoomEvents::TearDown();
    }

    // A type showing the 32 x 32 box sprite.
    int BoxType(const std::vector<rooms::Handler>& handlers, bool solid = false) {
        const int index = NewType(handlers);
        CObjectHox* type = Object_Data(index);
        type->m_spriteIndex = m_sprite;
        if (solid) type->m_flags |= OBJECT_FLAG_SOLID;
        return index;
    }

    CInstance* Place(int type, float x, float y) {
        CInstance* instance = m_room.AddInstance(x, y, type);
        instance->i_flags |= INSTANCE_CREATED;
        return instance;
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace collision
