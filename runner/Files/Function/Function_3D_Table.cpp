// The 3D registrar (matrices, flushes, GPU state and lights) and the
// legacy store-platform stubs, in their registration order.
#include <iterator>

#include "Files/Function/Function_GPU.h"
#include "Files/Function/Function_Light.h"
#include "Files/Function/Function_Matrix.h"
#include "Files/Function/Function_Metro.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Result.h"
#include "Files/Option/Option_Main.h"
#include "Files/Runner/Runner_Register.h"
#include "Platform/Console.h"

void F_Zarn_Win8_NULL(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetResultReal(result, 0);
    dbg_csol.Output("Windows8 functionality not supported\n");
}

void F_Zarn_WinUWP_NULL(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetResultReal(result, 0);
    dbg_csol.Output("Windows UWP functionality not supported\n");
}

namespace {

// Matrices and the flushes; the draw colour is reset after them.
const BuiltinRow k3DRowsBeforeColour[] = {
    {"matrix_get", F_D3DGetMatrix, -1, true},
    {"matrix_set", F_D3DSetMatrix, 2, true},
    {"matrix_build_identity", F_D3DMatrixBuildIdentity, 0, true},
    {"matrix_build", F_D3DMatrixBuild, -1, true},
    {"matrix_build_lookat", F_D3DMatrixBuildLookAt, -1, true},
    {"matrix_build_projection_ortho", F_D3DMatrixBuildProjectionOrtho, -1, true},
    {"matrix_build_projection_perspective", F_D3DMatrixBuildProjectionPerspective, -1, true},
    {"matrix_build_projection_perspective_fov", F_D3DMatrixBuildProjectionPerspectiveFov, -1, true},
    {"matrix_multiply", F_D3DMatrixMultiply, -1, true},
    {"matrix_transform_vertex", F_D3DMatrixTransformVertex, 4, true},
    {"matrix_inverse", F_D3DMatrixInverse, -1, true},
    {"draw_texture_flush", F_Zarn_DrawTextureFlush, 0, false},
    {"draw_flush", F_Zarn_DrawFlush, 0, false},
};

// The matrix stack, GPU state and lights.
const BuiltinRow k3DRows[] = {
    {"matrix_stack_push", F_D3DMatrixStackPush, 0, true},
    {"matrix_stack_pop", F_D3DMatrixStackPop, 0, true},
    {"matrix_stack_set", F_D3DMatrixStackSet, 1, true},
    {"matrix_stack_clear", F_D3DMatrixStackClear, 0, true},
    {"matrix_stack_top", F_D3DMatrixStackTop, 0, true},
    {"matrix_stack_is_empty", F_D3DMatrixStackIsEmpty, 0, true},
    {"gpu_set_sprite_cull", F_GPUSetSpriteCull, 1, true},
    {"gpu_set_stencil_enable", F_GPUSetStencilEnable, 1, true},
    {"gpu_set_stencil_func", F_GPUSetStencilFunc, 1, true},
    {"gpu_set_stencil_ref", F_GPUSetStencilRef, 1, true},
    {"gpu_set_stencil_read_mask", F_GPUSetStencilReadMask, 1, true},
    {"gpu_set_stencil_write_mask", F_GPUSetStencilWriteMask, 1, true},
    {"gpu_set_stencil_fail", F_GPUSetStencilFail, 1, true},
    {"gpu_set_stencil_depth_fail", F_GPUSetStencilDepthFail, 1, true},
    {"gpu_set_stencil_pass", F_GPUSetStencilPass, 1, true},
    {"gpu_set_blendenable", F_GPUSetBlendEnable, 1, true},
    {"gpu_set_depth", F_GPUSetDepth, 1, true},
    {"gpu_set_ztestenable", F_GPUSetZTestEnable, 1, true},
    {"gpu_set_zfunc", F_GPUSetZFunc, 1, true},
    {"gpu_set_zwriteenable", F_GPUSetZWriteEnable, 1, true},
    {"gpu_set_fog", F_GPUSetFog, -1, true},
    {"gpu_set_cullmode", F_GPUSetCullMode, 1, true},
    {"gpu_set_blendmode", F_GPUSetBlendMode, 1, true},
    {"gpu_set_blendmode_ext", F_GPUSetBlendModeExt, -1, true},
    {"gpu_set_blendmode_ext_sepalpha", F_GPUSetBlendModeExtSepAlpha, -1, true},
    {"gpu_set_blendequation", F_GPUSetBlendEquation, 1, true},
    {"gpu_set_blendequation_sepalpha", F_GPUSetBlendEquationSepAlpha, 2, true},
    {"gpu_set_colorwriteenable", F_GPUSetColourWriteEnable, -1, true},
    {"gpu_set_colourwriteenable", F_GPUSetColourWriteEnable, -1, true},
    {"gpu_set_alphatestenable", F_GPUSetAlphaTestEnable, 1, true},
    {"gpu_set_alphatestref", F_GPUSetAlphaTestRef, 1, true},
    {"gpu_set_texfilter", F_GPUSetTexFilter, 1, true},
    {"gpu_set_texfilter_ext", F_GPUSetTexFilterExt, 2, true},
    {"gpu_set_texrepeat", F_GPUSetTexRepeat, 1, true},
    {"gpu_set_texrepeat_ext", F_GPUSetTexRepeatExt, 2, true},
    {"gpu_set_tex_filter", F_GPUSetTexFilter, 1, true},
    {"gpu_set_tex_filter_ext", F_GPUSetTexFilterExt, 2, true},
    {"gpu_set_tex_repeat", F_GPUSetTexRepeat, 1, true},
    {"gpu_set_tex_repeat_ext", F_GPUSetTexRepeatExt, 2, true},
    {"gpu_set_tex_mip_filter", F_GPUSetTexMipFilter, 1, true},
    {"gpu_set_tex_mip_filter_ext", F_GPUSetTexMipFilterExt, 2, true},
    {"gpu_set_tex_mip_bias", F_GPUSetTexMipBias, 1, true},
    {"gpu_set_tex_mip_bias_ext", F_GPUSetTexMipBiasExt, 2, true},
    {"gpu_set_tex_min_mip", F_GPUSetTexMinMip, 1, true},
    {"gpu_set_tex_min_mip_ext", F_GPUSetTexMinMipExt, 2, true},
    {"gpu_set_tex_max_mip", F_GPUSetTexMaxMip, 1, true},
    {"gpu_set_tex_max_mip_ext", F_GPUSetTexMaxMipExt, 2, true},
    {"gpu_set_tex_max_aniso", F_GPUSetTexMaxAniso, 1, true},
    {"gpu_set_tex_max_aniso_ext", F_GPUSetTexMaxAnisoExt, 2, true},
    {"gpu_set_tex_mip_enable", F_GPUSetTexMipEnable, 1, true},
    {"gpu_set_tex_mip_enable_ext", F_GPUSetTexMipEnableExt, 2, true},
    {"gpu_get_sprite_cull", F_GPUGetSpriteCull, 0, true},
    {"gpu_get_stencil_enable", F_GPUGetStencilEnable, 0, true},
    {"gpu_get_stencil_func", F_GPUGetStencilFunc, 0, true},
    {"gpu_get_stencil_ref", F_GPUGetStencilRef, 0, true},
    {"gpu_get_stencil_read_mask", F_GPUGetStencilReadMask, 0, true},
    {"gpu_get_stencil_write_mask", F_GPUGetStencilWriteMask, 0, true},
    {"gpu_get_stencil_fail", F_GPUGetStencilFail, 0, true},
    {"gpu_get_stencil_depth_fail", F_GPUGetStencilDepthFail, 0, true},
    {"gpu_get_stencil_pass", F_GPUGetStencilPass, 0, true},
    {"gpu_get_blendenable", F_GPUGetBlendEnable, 0, true},
    {"gpu_get_depth", F_GPUGetDepth, 0, true},
    {"gpu_get_ztestenable", F_GPUGetZTestEnable, 0, true},
    {"gpu_get_zfunc", F_GPUGetZFunc, 0, true},
    {"gpu_get_zwriteenable", F_GPUGetZWriteEnable, 0, true},
    {"gpu_get_fog", F_GPUGetFog, 0, true},
    {"gpu_get_cullmode", F_GPUGetCullMode, 0, true},
    {"gpu_get_blendmode", F_GPUGetBlendMode, 0, true},
    {"gpu_get_blendmode_ext", F_GPUGetBlendModeExt, 0, true},
    {"gpu_get_blendmode_ext_sepalpha", F_GPUGetBlendModeExtSepAlpha, 0, true},
    {"gpu_get_blendmode_src", F_GPUGetBlendModeSrc, 0, true},
    {"gpu_get_blendmode_dest", F_GPUGetBlendModeDest, 0, true},
    {"gpu_get_blendmode_srcalpha", F_GPUGetBlendModeSrcAlpha, 0, true},
    {"gpu_get_blendmode_destalpha", F_GPUGetBlendModeDestAlpha, 0, true},
    {"gpu_get_blendequation", F_GPUGetBlendEquation, 0, true},
    {"gpu_get_blendequation_sepalpha", F_GPUGetBlendEquationSepAlpha, 0, true},
    {"gpu_get_colorwriteenable", F_GPUGetColourWriteEnable, 0, true},
    {"gpu_get_colourwriteenable", F_GPUGetColourWriteEnable, 0, true},
    {"gpu_get_alphatestenable", F_GPUGetAlphaTestEnable, 0, true},
    {"gpu_get_alphatestref", F_GPUGetAlphaTestRef, 0, true},
    {"gpu_get_texfilter", F_GPUGetTexFilter, 0, true},
    {"gpu_get_texfilter_ext", F_GPUGetTexFilterExt, 1, true},
    {"gpu_get_texrepeat", F_GPUGetTexRepeat, 0, true},
    {"gpu_get_texrepeat_ext", F_GPUGetTexRepeatExt, 1, true},
    {"gpu_get_tex_filter", F_GPUGetTexFilter, 0, true},
    {"gpu_get_tex_filter_ext", F_GPUGetTexFilterExt, 1, true},
    {"gpu_get_tex_repeat", F_GPUGetTexRepeat, 0, true},
    {"gpu_get_tex_repeat_ext", F_GPUGetTexRepeatExt, 1, true},
    {"gpu_get_tex_mip_filter", F_GPUGetTexMipFilter, 0, true},
    {"gpu_get_tex_mip_filter_ext", F_GPUGetTexMipFilterExt, 1, true},
    {"gpu_get_tex_mip_bias", F_GPUGetTexMipBias, 0, true},
    {"gpu_get_tex_mip_bias_ext", F_GPUGetTexMipBiasExt, 1, true},
    {"gpu_get_tex_min_mip", F_GPUGetTexMinMip, 0, true},
    {"gpu_get_tex_min_mip_ext", F_GPUGetTexMinMipExt, 1, true},
    {"gpu_get_tex_max_mip", F_GPUGetTexMaxMip, 0, true},
    {"gpu_get_tex_max_mip_ext", F_GPUGetTexMaxMipExt, 1, true},
    {"gpu_get_tex_max_aniso", F_GPUGetTexMaxAniso, 0, true},
    {"gpu_get_tex_max_aniso_ext", F_GPUGetTexMaxAnisoExt, 1, true},
    {"gpu_get_tex_mip_enable", F_GPUGetTexMipEnable, 0, true},
    {"gpu_get_tex_mip_enable_ext", F_GPUGetTexMipEnableExt, 1, true},
    {"gpu_push_state", F_GPUPushState, 0, true},
    {"gpu_pop_state", F_GPUPopState, 0, true},
    {"gpu_get_state", F_GPUGetState, 0, true},
    {"gpu_set_state", F_GPUSetState, 1, true},
    {"gpu_set_scissor", F_GPUSetScissor, -1, true},
    {"gpu_get_scissor", F_GPUGetScissor, 0, true},
    {"draw_light_define_ambient", F_D3DLightDefineAmbient, 1, true},
    {"draw_light_define_direction", F_D3DLightDefineDirection, 5, true},
    {"draw_light_define_point", F_D3DLightDefinePoint, 6, true},
    {"draw_light_enable", F_D3DLightEnable, 2, true},
    {"draw_set_lighting", F_D3DSetLighting, 1, true},
    {"draw_light_get_ambient", F_D3DLightGetAmbient, 0, true},
    {"draw_light_get", F_D3DLightGet, 1, true},
    {"draw_get_lighting", F_D3DGetLighting, 0, true},
};

const BuiltinRow kMetroRows[] = {
    {"win8_livetile_tile_notification", F_Zarn_Win8_NULL, 4, false},
    {"win8_livetile_tile_clear", F_Zarn_Win8_NULL, 0, false},
    {"win8_livetile_badge_notification", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_badge_clear", F_Zarn_Win8_NULL, 0, false},
    {"win8_livetile_queue_enable", F_Zarn_Win8_NULL, 1, false},
    {"win8_appbar_enable", F_Zarn_Win8_NULL, 1, false},
    {"win8_appbar_add_element", F_Zarn_Win8_NULL, 6, false},
    {"win8_appbar_remove_element", F_Zarn_Win8_NULL, 1, false},
    {"win8_share_image", F_Zarn_Win8_NULL, 3, false},
    {"win8_share_screenshot", F_Zarn_Win8_NULL, 2, false},
    {"win8_share_file", F_Zarn_Win8_NULL, 3, false},
    {"win8_share_url", F_Zarn_Win8_NULL, 3, false},
    {"win8_share_text", F_Zarn_Win8_NULL, 3, false},
    {"win8_settingscharm_add_entry", F_Zarn_Win8_NULL, 2, false},
    {"win8_settingscharm_add_html_entry", F_Zarn_Win8_NULL, 3, false},
    {"win8_settingscharm_add_xaml_entry", F_Zarn_Win8_NULL, 4, false},
    {"win8_settingscharm_set_xaml_property", F_Zarn_Win8_NULL, 4, false},
    {"win8_settingscharm_get_xaml_property", F_Zarn_Win8_NULL, 3, false},
    {"win8_settingscharm_remove_entry", F_Zarn_Win8_NULL, 1, false},
    {"win8_search_enable", F_Zarn_Win8_NULL, 1, false},
    {"win8_search_disable", F_Zarn_Win8_NULL, 0, false},
    {"win8_search_add_suggestions", F_Zarn_Win8_NULL, 1, false},
    {"win8_device_touchscreen_available", F_Zarn_Win8_NULL, 0, false},
    {"win8_secondarytile_pin", F_Zarn_Win8_NULL, 8, false},
    {"win8_secondarytile_delete", F_Zarn_Win8_NULL, 1, false},
    {"win8_secondarytile_badge_notification", F_Zarn_Win8_NULL, 2, false},
    {"win8_livetile_notification_begin", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_notification_secondary_begin", F_Zarn_Win8_NULL, 2, false},
    {"win8_livetile_notification_expiry", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_notification_tag", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_notification_text_add", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_notification_image_add", F_Zarn_Win8_NULL, 1, false},
    {"win8_livetile_notification_end", F_Zarn_Win8_NULL, 0, false},
    {"uwp_livetile_tile_clear", F_Zarn_WinUWP_NULL, 0, false},
    {"uwp_livetile_badge_notification", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_badge_clear", F_Zarn_WinUWP_NULL, 0, false},
    {"uwp_livetile_queue_enable", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_secondarytile_pin", F_Zarn_WinUWP_NULL, 8, false},
    {"uwp_secondarytile_delete", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_secondarytile_badge_notification", F_Zarn_WinUWP_NULL, 2, false},
    {"uwp_secondarytile_tile_clear", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_secondarytile_badge_clear", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_begin", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_secondary_begin", F_Zarn_WinUWP_NULL, 2, false},
    {"uwp_livetile_notification_expiry", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_tag", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_text_add", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_image_add", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_livetile_notification_end", F_Zarn_WinUWP_NULL, 0, false},
    {"uwp_livetile_notification_template_add", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_appbar_enable", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_appbar_add_element", F_Zarn_WinUWP_NULL, 7, false},
    {"uwp_appbar_remove_element", F_Zarn_WinUWP_NULL, 1, false},
    {"uwp_device_touchscreen_available", F_Zarn_WinUWP_NULL, 0, false},
};

}  // namespace

void Init3DFunctions()
{
    RegisterBuiltins(k3DRowsBeforeColour, std::size(k3DRowsBeforeColour));
    Draw_Color = 0xFFFFFFFFu;
    RegisterBuiltins(k3DRows, std::size(k3DRows));
    MatrixStack_Reset();
}

void InitMetroFunctions() { RegisterBuiltins(kMetroRows, std::size(kMetroRows)); }
