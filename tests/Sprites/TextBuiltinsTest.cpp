// Text built-ins called the way the registry calls them.
#include <gtest/gtest.h>

#include <string>

#include "../Renderer/RendererTestContext.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_Draw.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Text.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/IO/LoadSave.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Text(const char* text)
{
    RValue v{};
    ZubConstString(&v, text);
    return v;
}

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Call(Builtin f, std::initializer_list<RValue> list)
{
    RValue args[4]{};
    int n = 0;
    for (const RValue& v : list) args[n++] = v;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    f(result, nullptr, nullptr, n, args);
    return result;
}

std::string ErrorOf(Builtin f, std::initializer_list<RValue> list)
{
    try {
        Call(f, list);
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

TEST(TextAlignBuiltinTest, OnlyOneAndTwoSurvive)
{
    const int cases[][2] = {{5, 0}, {-1, 0}, {1, 1}, {2, 2}, {0, 0}, {3, 0}};
    for (const auto& c : cases) {
        Call(F_DrawSetHAlign, {Real(c[0])});
        Call(F_DrawSetVAlign, {Real(c[0])});
        EXPECT_EQ(Call(F_DrawGetHAlign, {}).val, c[1]) << c[0];
        EXPECT_EQ(Call(F_DrawGetVAlign, {}).val, c[1]) << c[0];
    }
    GR_Text_ResetToDefault();
}

class TextBuiltinsTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        option_disablesandbox = true;
        Font_Init();
        Font_Draw_Install();
        GR_Text_ResetToDefault();
        font = Font_Add(kSans, 16, false, false, 32, 127);
        ASSERT_GE(font, 0);
        GR_Text_Set_Font(font);
    }
    void TearDown() override
    {
        GR_Text_ResetToDefault();
        Font_Init();
        option_disablesandbox = false;
    }

    // Swaps the FreeType font for one built without FreeType.
    void MakePlainFont()
    {
        CFontHox::Free(Font_Main::items[font]);
        Font_Main::items[font] = new CFontHox();
    }

    int font = -1;
};

TEST_F(TextBuiltinsTest, HeightCountsLinesOfTheHeightOfM)
{
    const double m = Call(F_StringHeight, {Text("M")}).val;
    ASSERT_GT(m, 0);
    EXPECT_EQ(Call(F_StringHeight, {Text("")}).val, 0);
    EXPECT_EQ(Call(F_StringHeight, {Text("a\nb")}).val, 2 * m);
    EXPECT_EQ(Call(F_StringHeight, {Text("a\r\nb")}).val, 2 * m);
}

TEST_F(TextBuiltinsTest, HugeWrapWidthMeansNoWrapping)
{
    const char* line = "one two three four";
    const double plain = Call(F_StringWidth, {Text(line)}).val;
    EXPECT_EQ(Call(F_StringWidthExt, {Text(line), Real(-1), Real(1e12)}).val, plain);
    EXPECT_LT(Call(F_StringWidthExt, {Text(line), Real(-1), Real(40)}).val, plain);
}

TEST_F(TextBuiltinsTest, MissingFontFallsBackToDefaultReference)
{
    Call(F_DrawSetFont, {Real(font + 7)});
    const RValue ref = Call(F_DrawGetFont, {});
    ASSERT_EQ(ref.Kind(), VALUE_REF);
    EXPECT_EQ(uint64_t(ref.v64), uint64_t(REF_FONT) << 32 | 0xFFFFFFFFu);
}

TEST_F(TextBuiltinsTest, SpreadOutsideRangeIsReportedAndIgnored)
{
    Call(F_FontEnableSdf, {Real(font), Real(1)});
    const int before = Call(F_FontGetSdfSpread, {Real(font)}).val;
    for (int spread : {1, 33}) {
        testing::internal::CaptureStdout();
        Call(F_FontSdfSpread, {Real(font), Real(spread)});
        const std::string expected = "font_sdf_spread() - specified spread value " + std::to_string(spread) +
                                     " out of range (must be between 2 and 32)\n";
        EXPECT_NE(testing::internal::GetCapturedStdout().find(expected), std::string::npos) << spread;
        EXPECT_EQ(Call(F_FontGetSdfSpread, {Real(font)}).val, before);
    }
    Call(F_FontSdfSpread, {Real(font), Real(32)});
    EXPECT_EQ(Call(F_FontGetSdfSpread, {Real(font)}).val, 32);
    EXPECT_EQ(Call(F_FontGetSdfEnabled, {Real(font)}).val, 1);
}

TEST_F(TextBuiltinsTest, SdfSwitchesRefuseFontsWithoutFreeType)
{
    MakePlainFont();
    EXPECT_EQ(ErrorOf(F_FontEnableSdf, {Real(font), Real(1)}),
              "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts "
              "added using font_add()");
    EXPECT_EQ(ErrorOf(F_FontSdfSpread, {Real(font), Real(8)}),
              "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
    EXPECT_EQ(Call(F_FontGetSdfEnabled, {Real(font)}).val, 0);
}

TEST_F(TextBuiltinsTest, FontArgumentsAreChecked)
{
    EXPECT_NE(ErrorOf(F_FontGetSdfSpread, {Real(font + 1)}).find("invalid reference to"), std::string::npos);
    Font_Delete(font);
    EXPECT_EQ(ErrorOf(F_FontEnableSdf, {Real(font), Real(1)}), "font_enable_sdf() - font not found");
    EXPECT_EQ(ErrorOf(F_FontGetTexture, {Real(font)}), "trying to get texture from non-existing font");
    EXPECT_EQ(ErrorOf(F_FontEnableEffects, {Real(font), Real(1)}), "font_enable_effects() - font not found");
}

}  // namespace
