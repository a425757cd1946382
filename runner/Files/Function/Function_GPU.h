// The gpu_* built-ins: the render and sampler states the state manager
// keeps, its save/restore stack, a snapshot as a ds_map, the scissor
// rectangle, the 2D depth and the sprite-culling switch; and the flushes.
#pragma once

#include <cstdint>

struct CInstance;
struct RValue;

void F_GPUSetBlendEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetZTestEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetZFunc(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetZWriteEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetCullMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetAlphaTestEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetAlphaTestRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilFunc(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilReadMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilWriteMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilFail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilDepthFail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetStencilPass(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetSpriteCull(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetFog(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetBlendMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetBlendModeExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetBlendModeExtSepAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetBlendEquation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetBlendEquationSepAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetColourWriteEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexRepeat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexRepeatExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipBias(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipBiasExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMinMip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMinMipExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMaxMip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMaxMipExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMaxAniso(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMaxAnisoExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetTexMipEnableExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetZTestEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetZFunc(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetZWriteEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetCullMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetAlphaTestEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetAlphaTestRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilFunc(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilReadMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilWriteMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilFail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilDepthFail(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetStencilPass(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetSpriteCull(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetFog(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeExtSepAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeSrc(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeDest(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeSrcAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendModeDestAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendEquation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetBlendEquationSepAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetColourWriteEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexRepeat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexRepeatExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipBias(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipBiasExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMinMip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMinMipExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMaxMip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMaxMipExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMaxAniso(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMaxAnisoExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetTexMipEnableExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUPushState(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUPopState(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetState(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetState(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUSetScissor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GPUGetScissor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_DrawFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Zarn_DrawTextureFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Blend equations: script codes 1 add, 2 max, 3 reverse subtract, 4 min,
// 5 subtract; the state manager's 0 add, 1 reverse subtract, 2 subtract,
// 3 min, 4 max. Unknown codes mean add.
uint32_t BlendEquationToManager(int script);
int BlendEquationToScript(uint32_t manager);
