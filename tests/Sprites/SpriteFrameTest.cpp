#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Files/Code/VM_Exec.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

TEST(SpriteFrameTest, FrameIndexWrapsByFloor) {
    const struct {
        float frame;
        int expected;
    } cases[] = {{-1.0f, 3}, {4.7f, 0}, {9.0f, 1}, {-0.5f, 3}, {2.9f, 2}};
    for (const auto& c : cases) EXPECT_EQ(GetIndexFromImageIndex(c.frame, 4), c.expected) << c.frame;
}

TEST(SpriteFrameTest, FwrapKeepsFractionsAndRejectsNonFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value, divisor, expected;
    } cases[] = {{-0.5f, 4.0f, 3.5f}, {7.0f, 4.0f, 3.0f}, {2.0f, 0.0f, 2.0f}, {-3.0f, -1.0f, -3.0f},
                 {1.25f, 4.0f, 1.25f}, {std::nanf(""), 4.0f, 0.0f}, {inf, 4.0f, 0.0f}, {-inf, 4.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(fwrap(c.value, c.divisor), c.expected) << c.value << " " << c.divisor;
}

// Identity matrices: the view is the cube from -1 to 1.
class SpriteCullTest : public testing::Test {
protected:
    void SetUp() override {
        zubMatrix identity{};
        for (int i = 0; i < 4; ++i) identity.m[5 * i] = 1.0f;
        for (eMatrix which : {eMatrix_View, eMatrix_Projection, eMatrix_World}) m_CurrentMatrix[which] = identity;
        Graphics::GetViewFrustum();
        Graphics::m_ViewFrustum.FromViewProjMat(identity);
        m_sprite.numFrames = 1;
        m_sprite.cullRadius = 1;
    }
    void TearDown() override { CSprite::ms_ignoreCull = false; }

    CSprite m_sprite;
};

TEST_F(SpriteCullTest, SphereOutsideTheViewIsCulledUnlessCullingIsOff) {
    EXPECT_TRUE(m_sprite.InView(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_FALSE(m_sprite.InView(3.5f, 0.0f, 1.0f, 1.0f));
    CSprite::ms_ignoreCull = true;
    EXPECT_TRUE(m_sprite.InView(3.5f, 0.0f, 1.0f, 1.0f));
}

TEST_F(SpriteCullTest, NegativeScaleCullsLikePositive) {
    for (float scale : {2.0f, -2.0f}) EXPECT_FALSE(m_sprite.InView(3.5f, 0.0f, scale, 1.0f)) << scale;
    for (float scale : {3.0f, -3.0f}) EXPECT_TRUE(m_sprite.InView(3.5f, 0.0f, 1.0f, scale)) << scale;
}

TEST_F(SpriteCullTest, WorldMatrixScalesTheSphere) {
    m_CurrentMatrix[eMatrix_World].m[0] = 4.0f;
    m_CurrentMatrix[eMatrix_World].m[12] = -10.0f;
    EXPECT_TRUE(m_sprite.InView(3.0f, 0.0f, 1.0f, 1.0f));  // centre at 2, radius 4
    EXPECT_FALSE(m_sprite.InView(4.0f, 0.0f, 0.5f, 0.5f));
}

TEST_F(SpriteCullTest, NineSliceFormsRaiseUnlessTheSpriteIsCulled) {
    CNineSliceData slice;
    slice.enabled = true;
    m_sprite.nineSlice = &slice;
    EXPECT_THROW(m_sprite.DrawPart(0, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFF, 1), ZubErrorException);
    EXPECT_THROW(m_sprite.DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFF, 1), ZubErrorException);
    EXPECT_THROW(m_sprite.DrawGeneral(0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1), ZubErrorException);
    EXPECT_NO_THROW(m_sprite.DrawGeneral(0, 0, 0, 1, 1, 50, 50, 1, 1, 0, 0, 0, 0, 0, 1));
    m_sprite.nineSlice = nullptr;
}

}  // namespace
