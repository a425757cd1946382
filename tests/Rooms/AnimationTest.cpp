// Frame advance and wrapping, and movement by speed.
#include "RoomEventsFixture.h"

#include "Files/Instance/Instance_Animate.h"
#include "Files/Sprite/Sprite_Class.h"

namespace rooms {
namespace {

constexpr int OTHER_ANIMATION_END = 7;

class Animation : public RoomEvents {
protected:
    CRoom m_room;
    int m_type = -1;
    int m_sprite = -1;

    void SetUp() override {
        RoomEvents::SetUp();
        m_type = NewType({{EVENT_OTHER, OTHER_ANIMATION_END}});
        BuildEventLists();
        Sprite_Init();
        m_sprite = Sprite_AddEmpty();
        Sprite_Data(m_sprite)->numFrames = 4;
        Run_Room = &m_room;
    }

    void TearDown() override {
        m_room.ClearInstances(false);
        Run_Room = nullptr;
        Sprite_Init();
        RoomEvents::TearDown();
    }

    CInstance* Add(int sprite) {
        CInstance* instance = m_room.AddInstance(0.0f, 0.0f, m_type);
        instance->i_flags |= INSTANCE_CREATED;
        instance->i_spriteindex = sprite;
        return instance;
    }
};

TEST_F(Animation, IndexWrapsPastEitherEndCountsTheFramesAndRaisesAnimationEnd) {
    struct Case {
        float index, speed, expectedIndex, expectedWrapped;
        size_t events;
    };
    const Case cases[] = {
        {3.5f, 1.0f, 0.5f, 4.0f, 1},
        {0.2f, -0.5f, 3.7f, -4.0f, 1},
        {1.0f, 1.0f, 2.0f, 0.0f, 0},
        {2.0f, 9.0f, 3.0f, 8.0f, 1},
    };
    for (const Case& c : cases) {
        g_log.clear();
        CInstance* instance = Add(m_sprite);
        instance->i_imageindex = c.index;
        instance->i_imagespeed = c.speed;
        Instance_Animate(instance);
        EXPECT_NEAR(instance->i_imageindex, c.expectedIndex, 1e-5) << c.index << " by " << c.speed;
        EXPECT_NEAR(Instance_GetWrappedFrames(instance), c.expectedWrapped, 1e-5) << c.index << " by " << c.speed;
        EXPECT_EQ(g_log.size(), c.events) << c.index << " by " << c.speed;
    }
}

TEST_F(Animation, InstanceWithoutSpriteGetsAnimationEndEveryStep) {
    CInstance* instance = Add(-1);
    instance->i_imagespeed = 0.25f;
    Instance_Animate(instance);
    Instance_Animate(instance);
    EXPECT_FLOAT_EQ(instance->i_imageindex, 0.5f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"7.7 " + Id(instance), "7.7 " + Id(instance)}));
}

TEST_F(Animation, MovementAddsTheSpeedToThePosition) {
    CInstance* instance = Add(-1);
    instance->SetHspeed(2.0f);
    instance->SetVspeed(-3.0f);
    EXPECT_FALSE(HandleInstanceMovement(false));
    EXPECT_FLOAT_EQ(instance->i_x, 2.0f);
    EXPECT_FLOAT_EQ(instance->i_y, -3.0f);
}

}  // namespace
}  // namespace rooms
