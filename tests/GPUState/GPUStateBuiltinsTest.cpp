#include "BuiltinCall.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"

namespace {

class GPUStateTest : public BuiltinTest {
protected:
    void SetUp() override
    {
        BuiltinTest::SetUp();
        g_States.Reset();
    }
};

TEST_F(GPUStateTest, WrongArgumentCountsRaiseTheirMessages)
{
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"gpu_set_blendenable", {},
         "gpu_set_blendenable() - wrong number of parameters (takes a single true/false parameter)"},
        {"gpu_set_tex_mip_bias", {Real(1), Real(2)}, "gpu_set_texmipbias() - should be passed a single parameter"},
        {"gpu_set_tex_filter_ext", {Real(1)},
         "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
        {"gpu_get_zfunc", {Real(1)}, "gpu_get_zfunc() - shouldn't take any arguments"},
        {"gpu_get_colourwriteenable", {Real(1)}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_tex_max_mip_ext", {}, "gpu_get_texmaxmip_ext() - should take stage index"},
        {"gpu_set_fog", {Real(1), Real(2)},
         "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
        {"gpu_set_fog", {Numbers({1, 2, 3})}, "gpu_set_fog() - invalid array (must be 4 values)"},
        {"gpu_set_blendequation_sepalpha", {Real(1)}, "gpu_set_blendequation() - should be passed two parameters"},
        {"gpu_set_stencil_func", {Real(9)}, "Invalid argument cmp_func - should be one of the cmpfunc_* constants"},
        {"gpu_set_stencil_pass", {Real(0)},
         "Invalid argument stencil_op - should be one of the stencilop_* constants"},
        {"gpu_set_state", {Real(123456)}, "gpu_set_state() - ds_map index is invalid"},
    };
    const uint32_t before = g_States.GetRenderState(12);
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.message) << c.name;
    EXPECT_EQ(g_States.GetRenderState(12), before);
    EXPECT_EQ(ErrorOf("gpu_set_zfunc", {Real(9)}), "");
    EXPECT_EQ(Call("gpu_get_zfunc").val, 9.0);
}

TEST_F(GPUStateTest, BlendEquationCodesTranslate)
{
    const int scriptToManager[][2] = {{1, 0}, {2, 4}, {3, 1}, {4, 3}, {5, 2}, {9, 0}};
    for (const auto& pair : scriptToManager) {
        Call("gpu_set_blendequation", {Real(pair[0])});
        EXPECT_EQ(g_States.GetRenderState(36), uint32_t(pair[1])) << pair[0];
        EXPECT_EQ(Call("gpu_get_blendequation").val, pair[0] == 9 ? 1.0 : pair[0]);
    }
    EXPECT_EQ(BlendEquationToScript(1), 3);
}

TEST_F(GPUStateTest, BlendModesRoundTripUnlessSeparated)
{
    for (const int mode : {0, 1, 2, 3, 4, 5}) {
        Call("gpu_set_blendmode", {Real(mode)});
        EXPECT_EQ(Call("gpu_get_blendmode").val, mode);
    }
    Call("gpu_set_blendmode", {Real(7)});
    EXPECT_EQ(Call("gpu_get_blendmode").val, 0.0);
    Call("gpu_set_blendmode", {Real(1)});
    Call("gpu_set_blendequation", {Real(2)});
    EXPECT_EQ(Call("gpu_get_blendmode").val, -1.0);
    Call("gpu_set_blendmode_ext_sepalpha", {Numbers({5, 6, 2, 2})});
    EXPECT_EQ(Call("gpu_get_blendmode").val, -1.0);
    EXPECT_EQ(Elements(Call("gpu_get_blendmode_ext_sepalpha")), (std::vector<double>{5, 6, 2, 2}));
    EXPECT_EQ(g_States.GetRenderState(33), 1u);
}

TEST_F(GPUStateTest, FogAndColourMask)
{
    Call("gpu_set_fog", {Real(0), Real(255), Real(10), Real(20)});
    EXPECT_EQ(Elements(Call("gpu_get_fog")), (std::vector<double>{0, 0, 0, 1}));
    Call("gpu_set_fog", {Numbers({1, 255, 10, 20})});
    EXPECT_EQ(Elements(Call("gpu_get_fog")), (std::vector<double>{1, 4278190335.0, 10, 20}));
    Call("gpu_set_colourwriteenable", {Real(1), Real(0), Real(1), Real(0)});
    EXPECT_EQ(g_States.GetRenderState(24), 5u);
    EXPECT_EQ(Elements(Call("gpu_get_colorwriteenable")), (std::vector<double>{1, 0, 1, 0}));
}

TEST_F(GPUStateTest, TextureStagesPlainExtAndAliases)
{
    Call("gpu_set_tex_filter", {Real(0)});
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(g_States.GetSamplerState(stage, 0), 0u);
    Call("gpu_set_texfilter_ext", {Real(3), Real(1)});
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {Real(3)}).val, 1.0);
    EXPECT_EQ(Call("gpu_get_tex_filter").val, 0.0);
    EXPECT_EQ(Call("gpu_set_texfilter_ext", {Real(8), Real(1)}).val, -1.0);
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {Real(8)}).val, 0.0);
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {Real(8)}).val, -1.0);
    Call("gpu_set_tex_mip_bias_ext", {Real(2), Real(-0.5)});
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {Real(2)}).val, -0.5);
    Call("gpu_set_tex_max_aniso", {Real(17)});
    EXPECT_EQ(Call("gpu_get_tex_max_aniso").val, 16.0);
    Call("gpu_set_texrepeat", {Real(1)});
    EXPECT_EQ(g_States.GetSamplerState(7, 3), 0u);
    EXPECT_EQ(Call("gpu_get_tex_repeat").val, 1.0);
}

TEST_F(GPUStateTest, StateMapRestoresEveryState)
{
    Call("gpu_set_blendmode", {Real(1)});
    Call("gpu_set_tex_min_mip_ext", {Real(5), Real(2.5)});
    const RValue index = Call("gpu_get_state");
    CDS_Map* map = GetDsMap(int(index.val));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 106);

    g_States.Reset();
    Call("gpu_set_state", {index});
    EXPECT_EQ(Call("gpu_get_blendmode").val, 1.0);
    EXPECT_EQ(Call("gpu_get_tex_min_mip_ext", {Real(5)}).val, 2.5);

    const int keyed = CreateDsMap(3, "mipbias3", 1.5, nullptr, "maxaniso12", 4.0, nullptr, "unknown", 1.0, nullptr);
    Call("gpu_set_state", {Real(keyed)});
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {Real(3)}).val, 1.5);
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {Real(2)}).val, 0.0);
}

TEST_F(GPUStateTest, PushPopAndDepthAndCull)
{
    Call("gpu_push_state");
    Call("gpu_set_ztestenable", {Real(1)});
    Call("gpu_pop_state");
    EXPECT_EQ(Call("gpu_get_ztestenable").val, 0.0);
    Call("gpu_set_depth", {Real(20000)});
    EXPECT_EQ(Call("gpu_get_depth").val, 20000.0) << "the built-in does not clamp";
    Call("gpu_set_depth", {Real(0)});
    Call("gpu_set_sprite_cull", {Real(0)});
    EXPECT_EQ(Call("gpu_get_sprite_cull").val, 0.0);
    Call("gpu_set_sprite_cull", {Real(1)});
    EXPECT_EQ(Call("gpu_get_sprite_cull").val, 1.0);
}

}  // namespace
