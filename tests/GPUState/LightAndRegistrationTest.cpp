#include <string>

#include "BuiltinCall.h"
#include "Files/Function/Function_Light.h"
#include "Platform/Console.h"

namespace {

std::string g_console;
void Capture(const char* text) { g_console += text; }

using LightTest = BuiltinTest;

TEST_F(LightTest, DirectionalLightReadsBackNormalised)
{
    Call("draw_light_enable", {Real(0), Real(1)});
    Call("draw_light_define_point", {Real(0), Real(1), Real(2), Real(3), Real(50), Real(0)});
    Call("draw_light_define_direction", {Real(0), Real(3), Real(0), Real(4), Real(255)});
    const std::vector<double> light = Elements(Call("draw_light_get", {Real(0)}));
    ASSERT_EQ(light.size(), 7u);
    EXPECT_EQ(light[0], 1.0);
    EXPECT_EQ(light[1], 0.0);
    EXPECT_NEAR(light[2], 0.6, 1e-6);
    EXPECT_EQ(light[3], 0.0);
    EXPECT_NEAR(light[4], 0.8, 1e-6);
    EXPECT_EQ(light[5], 1.0);
    EXPECT_EQ(light[6], 4278190335.0);
    EXPECT_FLOAT_EQ(g_Light_Direction[0][0], -0.6f);
    EXPECT_EQ(g_Light_Point[0][3], 0.0f);
}

TEST_F(LightTest, IndexAndCountErrors)
{
    for (const double index : {8.0, -1.0})
        EXPECT_EQ(ErrorOf("draw_light_define_direction", {Real(index), Real(1), Real(0), Real(0), Real(0)}),
                  "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_EQ(ErrorOf("draw_light_get", {}), "draw_light_get() - wrong number of arguments - should take light index");
    EXPECT_EQ(ErrorOf("draw_light_get", {Real(8)}), "draw_light_get() - light index out of range");
    Call("draw_light_define_ambient", {Real(0x102030)});
    EXPECT_EQ(Call("draw_light_get_ambient").val, double(0x102030));
    Call("draw_set_lighting", {Real(1)});
    EXPECT_EQ(Call("draw_get_lighting").val, 1.0);
    Call("draw_set_lighting", {Real(0)});
}

TEST_F(LightTest, RegistrationOrderAndStubs)
{
    int first = -1, last = -1, metroFirst = -1, metroLast = -1;
    ASSERT_TRUE(Code_Function_Find("matrix_get", &first));
    ASSERT_TRUE(Code_Function_Find("draw_get_lighting", &last));
    ASSERT_TRUE(Code_Function_Find("win8_livetile_tile_notification", &metroFirst));
    ASSERT_TRUE(Code_Function_Find("uwp_device_touchscreen_available", &metroLast));
    EXPECT_EQ(last - first + 1, 127);
    EXPECT_EQ(metroLast - metroFirst + 1, 54);
    EXPECT_EQ(metroFirst, last + 1);
    int push = -1, flush = -1;
    ASSERT_TRUE(Code_Function_Find("draw_flush", &flush));
    ASSERT_TRUE(Code_Function_Find("matrix_stack_push", &push));
    EXPECT_EQ(push, flush + 1);

    g_console.clear();
    g_pOutputFunc = Capture;
    const double url = Call("win8_share_url", {Real(1), Real(2), Real(3)}).val;
    const double appbar = Call("uwp_appbar_enable", {Real(1)}).val;
    g_pOutputFunc = nullptr;
    EXPECT_EQ(url, 0.0);
    EXPECT_EQ(appbar, 0.0);
    EXPECT_NE(g_console.find("Windows8 functionality not supported\n"), std::string::npos);
    EXPECT_NE(g_console.find("Windows UWP functionality not supported\n"), std::string::npos);

    try {
        Function_Add("matrix_get", nullptr, 1, true);
        ADD_FAILURE();
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "Function_Add being called twice for the same function name matrix_get");
    }
}

}  // namespace
