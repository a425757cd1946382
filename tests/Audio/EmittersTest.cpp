#include <gtest/gtest.h>

#include <vector>

#include "ZubAL/src/Emitter.h"
#include "ZubAL/src/ZubAL.h"
#include "ZubAL/src/ZubAL_Emitters.h"

namespace {

class Emitters : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (CEmitter* emitter : mEmitters)
            delete emitter;
        mEmitters.clear();
    }
};

TEST_F(Emitters, FreedSlotsAreReusedAndReset)
{
    int32_t ids[3];
    for (int32_t& id : ids)
        ASSERT_EQ(ZubAL_EmitterCreate(&id), ZUBAL_OK);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(ZubAL_EmitterSetPosition(1, 5, 6, 7), ZUBAL_OK);
    ASSERT_EQ(ZubAL_EmitterSetGain(1, 0, 0.5), ZUBAL_OK);
    ASSERT_EQ(ZubAL_EmitterFree(1), ZUBAL_OK);
    EXPECT_EQ(ZubAL_EmitterFree(1), ZUBAL_ERR_INVALID_INDEX);

    int32_t again = -1;
    ASSERT_EQ(ZubAL_EmitterCreate(&again), ZUBAL_OK);
    EXPECT_EQ(again, 1);
    float position[3] = {9, 9, 9};
    float gain = 0;
    ASSERT_EQ(ZubAL_EmitterGetPosition(1, position), ZUBAL_OK);
    ASSERT_EQ(ZubAL_EmitterGetGain(1, &gain), ZUBAL_OK);
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(gain, 1.0f);

    ASSERT_EQ(ZubAL_EmitterFree(2), ZUBAL_OK);
    int32_t last = 0, size = 0, active = 0;
    ASSERT_EQ(ZubAL_EngineGetNumEmitters(&last, &size, &active), ZUBAL_OK);
    EXPECT_EQ(std::vector<int32_t>({last, size, active}), (std::vector<int32_t>{2, 3, 2}));
}

TEST_F(Emitters, MissingIdsAndClampedValues)
{
    for (int32_t id : {-1, 1000}) {
        bool exists = true;
        EXPECT_EQ(ZubAL_EmitterExists(id, &exists), ZUBAL_OK);
        EXPECT_FALSE(exists);
        EXPECT_EQ(ZubAL_EmitterSetPosition(id, 1, 2, 3), ZUBAL_ERR_INVALID_INDEX);
        float pitch = 1.0f;
        EXPECT_EQ(ZubAL_EmitterGetPitch(id, &pitch), ZUBAL_ERR_INVALID_INDEX);
    }
    int32_t id = -1;
    ASSERT_EQ(ZubAL_EmitterCreate(&id), ZUBAL_OK);
    float value = 0;
    ZubAL_EmitterSetPitch(id, -2.0);
    ZubAL_EmitterGetPitch(id, &value);
    EXPECT_EQ(value, 0.0f);
    ZubAL_EmitterSetGain(id, -5, -1.0);
    ZubAL_EmitterGetGain(id, &value);
    EXPECT_EQ(value, 0.0f);
    ZubAL_EmitterSetVelocity(id, 1, 2, 3);
    float velocity[3] = {};
    ZubAL_EmitterGetVelocity(id, velocity);
    EXPECT_EQ(std::vector<float>(velocity, velocity + 3), (std::vector<float>{1, 2, 3}));
    uint32_t mask = 0;
    ZubAL_EmitterSetListenerMask(id, 6);
    EXPECT_EQ(ZubAL_EmitterGetListenerMask(id, &mask), ZUBAL_OK);
    EXPECT_EQ(mask, 6u);
    EXPECT_EQ(ZubAL_EmitterGetListenerMask(id, nullptr), ZUBAL_ERR_NULL_PARAMETER);
}

}  // namespace
