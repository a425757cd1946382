#include <gtest/gtest.h>

#include <string>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "GraphicsTestContext.h"

namespace {

struct VersionCase {
    const char* text;
    bool parsed;
    int major, minor;
    const char* message;
};

TEST(GLVersionTest, ParsesTheFirstTwoNumbersOfTheVersionText) {
    const VersionCase cases[] = {
        {"2.1 Mesa 22.3.6", true, 2, 1, "OpenGL version - detected 2.1\n"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5, "OpenGL version - detected 4.5\n"},
        {"OpenGL ES 3.2 v1", true, 3, 2, "OpenGL version - detected 3.2\n"},
        {"3", false, 3, 0, "OpenGL version - could not detect\n"},
        {"none", false, 1, 0, "OpenGL version - could not detect\n"},
    };
    for (const VersionCase& c : cases) {
        g_GLVersionMajor = 1;
        g_GLVersionMinor = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ParseVersionString(c.text), c.parsed) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.text;
        EXPECT_EQ(g_GLVersionMajor, c.major) << c.text;
        EXPECT_EQ(g_GLVersionMinor, c.minor) << c.text;
    }
    EXPECT_FALSE(ParseVersionString(nullptr));
}

TEST(GLVersionTest, AtLeastComparesMajorThenMinor) {
    g_GLVersionMajor = 2;
    g_GLVersionMinor = 1;
    EXPECT_TRUE(CheckGLVersion(1, 4));
    EXPECT_TRUE(CheckGLVersion(2, 1));
    EXPECT_FALSE(CheckGLVersion(2, 2));
    EXPECT_FALSE(CheckGLVersion(3, 0));
}

TEST(HasExtensionTest, MatchesOnlyWholeNames) {
    struct Case {
        const char* list;
        bool found;
    };
    const Case cases[] = {
        {"GL_EXT_texture_rg2 GL_EXT_texture_rgb GL_EXT_texture_rg_x", false},
        {"GL_A GL_EXT_texture_rg GL_B", true},
        {"GL_A GL_EXT_texture_rg", true},
        {"GL_EXT_texture_rgb GL_EXT_texture_rg", true},
        {"XGL_EXT_texture_rg", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasExtension(c.list, "GL_EXT_texture_rg"), c.found) << c.list;
    EXPECT_FALSE(HasExtension(nullptr, "GL_EXT_texture_rg"));
    EXPECT_FALSE(HasExtension("GL_EXT_texture_rg", nullptr));
}

TEST_F(GraphicsTest, DetectionOnMesaFindsEverySurfaceFormat) {
    testing::internal::CaptureStdout();
    GetOpenGLInfo();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("OpenGL version - detected"), std::string::npos);
    EXPECT_TRUE(CheckGLVersion(3, 0));
    EXPECT_TRUE(g_SupportPackedDepthStencil);
    EXPECT_EQ(g_MaxLODBias, 16.0f);
    EXPECT_GT(MAX_TEXTURE_SIZE, 2048);
    for (int format : {6, 9, 10, 11, 12, 13, 14, 15})
        EXPECT_TRUE(Graphics::IsTextureFormatSupported(eTextureFormat(format))) << format;
    EXPECT_FALSE(Graphics::IsTextureFormatSupported(eTextureFormat(5)));
}

}  // namespace
