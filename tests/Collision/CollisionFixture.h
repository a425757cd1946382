// Test sprites and paths, and instances placed on them, all removed
// afterwards; collision options, trees and lists reset.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

class CollisionFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    void TearDown() override {
        for (CInstance* instance : m_instances) delete instance;
        Reset();
    }

    static void Reset() {
        Sprite_Init();
        Path_Init();
        g_Collision_Compatibility_Mode = false;
        g_fSuppressErrors = 0;
        Code_Error_Occured = 0;
        g_fast_collision_add_all_objects = false;
        CleanCollisions();
    }

    // A size x size sprite whose box is the whole frame.
    static int Square(int size = 32, int kind = COLLISION_KIND_BOX, int originX = 0, int originY = 0) {
        const int index = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(index);
        sprite->width = sprite->height = size;
        sprite->bbox = {0.0f, 0.0f, static_cast<float>(size - 1), static_cast<float>(size - 1)};
        sprite->xorigin = originX;
        sprite->yorigin = originY;
        sprite->numFrames = 1;
        sprite->collisionKind = kind;
        return index;
    }

    // An 8 x 8 precise sprite: a solid ring of width 2 around a 4 x 4 hole.
    static int Ring() {
        const int index = Square(8, COLLISION_KIND_PRECISE);
        CSprite* sprite = Sprite_Data(index);
        sprite->CreateEmptyMasks();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (x < 2 || x > 5 || y < 2 || y > 5) sprite->SetMaskPixel(0, x, y);
        return index;
    }

    // An instance without a type at the position, showing the sprite.
    CInstance* Make(float x, float y, int sprite = -1) {
        CInstance* instance = CInstance::Alloc(x, y, m_nextId++, -1, false);
        instance->SetSpriteIndex(sprite);
        m_instances.push_back(instance);
        return instance;
    }

    // An instance of a new type with the flags (a collision target by
    // default), showing the sprite.
    CInstance* MakeTyped(float x, float y, int sprite = -1, uint32_t typeFlags = OBJECT_FLAG_IN_COLLISION) {
        const int type = Object_Add();
        Object_Data(type)->m_flags |= typeFlags;
        CInstance* instance = CInstance::Alloc(x, y, m_nextId++, type, false);
        instance->SetSpriteIndex(sprite);
        m_instances.push_back(instance);
        return instance;
    }

    // The entries of the room tree whose rects hold the point.
    static std::vector<CInstance*> TreeAt(float x, float y) {
        CollisionTree* tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
        const CollisionTree::Rect rect{x, y, x, y};
        std::vector<CInstance*> found;
        int count = 0;
        tree->Search(tree->m_root, &rect, count, [](CInstance* instance, void* out) {
            static_cast<std::vector<CInstance*>*>(out)->push_back(instance);
            return true;
        }, &found);
        return found;
    }

    // An open straight path through the points (speed 100 each).
    static int StraightPath(std::initializer_list<std::pair<float, float>> points) {
        const int index = Path_Add();
        CPath* path = Path_Data(index);
        path->SetClosed(false);
        for (const auto& [x, y] : points) path->AddPoint(x, y, 100.0f);
        return index;
    }

    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    std::vector<CInstance*> m_instances;
    int m_nextId = 100000;
};
