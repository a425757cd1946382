#include "Files/Function/Function_GPU.h"

#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"

namespace {

using Args = RValue*;

// Render states.
enum {
    RS_ZENABLE = 1,
    RS_ZWRITEENABLE = 4,
    RS_ALPHATESTENABLE = 5,
    RS_SRCBLEND = 6,
    RS_DESTBLEND = 7,
    RS_CULLMODE = 8,
    RS_ZFUNC = 9,
    RS_ALPHAREF = 10,
    RS_ALPHAFUNC = 11,
    RS_ALPHABLENDENABLE = 12,
    RS_FOGENABLE = 13,
    RS_FOGCOLOR = 15,
    RS_FOGSTART = 17,
    RS_FOGEND = 18,
    RS_COLORWRITEENABLE = 24,
    RS_STENCILENABLE = 25,
    RS_STENCILFAIL = 26,
    RS_STENCILZFAIL = 27,
    RS_STENCILPASS = 28,
    RS_STENCILFUNC = 29,
    RS_STENCILREF = 30,
    RS_STENCILMASK = 31,
    RS_STENCILWRITEMASK = 32,
    RS_SEPARATEALPHABLENDENABLE = 33,
    RS_SRCBLENDALPHA = 34,
    RS_DESTBLENDALPHA = 35,
    RS_BLENDOP = 36,
    RS_BLENDOPALPHA = 37,
};

// Sampler states.
enum {
    SS_MAGFILTER = 0,
    SS_MINFILTER = 1,
    SS_ADDRESSU = 2,
    SS_ADDRESSV = 3,
    SS_MIPFILTER = 4,
    SS_MINMIP = 5,
    SS_MAXMIP = 6,
    SS_MIPBIAS = 7,
    SS_MAXANISO = 8,
    SS_MIPENABLE = 9,
};

constexpr int NUM_STAGES = 8;

struct StateKey {
    const char* key;
    int state;
    bool isFloat;
};

// The keys of a state snapshot, in the order they are written.
constexpr StateKey kRenderKeys[] = {
    {"blendenable", RS_ALPHABLENDENABLE, false},
    {"ztestenable", RS_ZENABLE, false},
    {"zfunc", RS_ZFUNC, false},
    {"zwriteenable", RS_ZWRITEENABLE, false},
    {"fogenable", RS_FOGENABLE, false},
    {"fogcolor", RS_FOGCOLOR, false},
    {"fogstart", RS_FOGSTART, true},
    {"fogend", RS_FOGEND, true},
    {"cullmode", RS_CULLMODE, false},
    {"srcblend", RS_SRCBLEND, false},
    {"destblend", RS_DESTBLEND, false},
    {"srcblendalpha", RS_SRCBLENDALPHA, false},
    {"destblendalpha", RS_DESTBLENDALPHA, false},
    {"sepalphaenable", RS_SEPARATEALPHABLENDENABLE, false},
    {"colorwriteenable", RS_COLORWRITEENABLE, false},
    {"alphatestenable", RS_ALPHATESTENABLE, false},
    {"alphatestref", RS_ALPHAREF, false},
    {"alphatestfunc", RS_ALPHAFUNC, false},
    {"stencilenable", RS_STENCILENABLE, false},
    {"stencilfunc", RS_STENCILFUNC, false},
    {"stencilref", RS_STENCILREF, false},
    {"stencilreadmask", RS_STENCILMASK, false},
    {"stencilwritemask", RS_STENCILWRITEMASK, false},
    {"stencilfail", RS_STENCILFAIL, false},
    {"stencilzfail", RS_STENCILZFAIL, false},
    {"stencilpass", RS_STENCILPASS, false},
};

constexpr StateKey kSamplerKeys[] = {
    {"magfilter", SS_MAGFILTER, false}, {"minfilter", SS_MINFILTER, false}, {"mipfilter", SS_MIPFILTER, false},
    {"addressu", SS_ADDRESSU, false},   {"addressv", SS_ADDRESSV, false},   {"mipmip", SS_MINMIP, true},
    {"maxmip", SS_MAXMIP, true},        {"mipbias", SS_MIPBIAS, true},      {"maxaniso", SS_MAXANISO, false},
    {"mipenable", SS_MIPENABLE, false},
};

struct BlendRow {
    uint32_t source, destination, equation;
};

// Script blend modes 0 to 5 (manager equation codes).
constexpr BlendRow kBlendModes[] = {{5, 6, 0}, {5, 2, 0}, {5, 4, 0}, {1, 4, 0}, {2, 2, 3}, {5, 2, 2}};

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value = 0.0f;
    memcpy(&value, &bits, 4);
    return value;
}

bool CountIs(int argc, int expected, const char* message)
{
    if (argc == expected) return true;
    ZubErrorC(message);
    return false;
}

uint32_t Int(const Args a, int i) { return uint32_t(ZubGetInt32(a, i)); }
uint32_t Bool(const Args a, int i) { return ZubGetBool(a, i) ? 1u : 0u; }
uint32_t Float(const Args a, int i) { return FloatBits(ZubGetFloat(a, i)); }
using Reader = uint32_t (*)(const Args, int);

uint32_t State(int state) { return g_States.GetRenderState(state); }

// Setters return -1 and change nothing on a wrong count.
void SetState(RValue& result, int argc, const Args a, int state, Reader read, const char* message)
{
    SetResultReal(result, -1);
    if (CountIs(argc, 1, message)) g_States.SetRenderState(state, read(a, 0));
}

// Comparison and stencil operation codes are 1 to 8.
void SetCodedState(RValue& result, int argc, const Args a, int state, const char* message, const char* invalid)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, message)) return;
    const uint32_t code = Int(a, 0);
    if (code < 1 || code > 8) {
        ZubErrorC(invalid);
        return;
    }
    g_States.SetRenderState(state, code);
}

constexpr const char* kBadComparison = "Invalid argument cmp_func - should be one of the cmpfunc_* constants";
constexpr const char* kBadStencilOp = "Invalid argument stencil_op - should be one of the stencilop_* constants";

// Getters of the plain states: 1 or 0 for switches, else the word.
void GetSwitch(RValue& result, int argc, int state, const char* message)
{
    SetResultReal(result, 0);
    if (CountIs(argc, 0, message)) SetResultReal(result, State(state) != 0 ? 1 : 0);
}

void GetWord(RValue& result, int argc, int state, const char* message)
{
    SetResultReal(result, 0);
    if (CountIs(argc, 0, message)) SetResultReal(result, State(state));
}

void SetSampler(int stage, int state, uint32_t value) { g_States.SetSamplerState(stage, state, value); }

void SetAllStages(int state, uint32_t value)
{
    for (int stage = 0; stage < NUM_STAGES; ++stage) SetSampler(stage, state, value);
}

bool ValidStage(uint32_t stage) { return stage < uint32_t(NUM_STAGES); }

// A texture-stage setter: the plain form writes every stage, the _ext form
// one stage 0 to 7.
struct StageSetter {
    int states[2];
    int count;
    uint32_t (*value)(const Args, int);
    const char* plainMessage;
    const char* extMessage;
};

uint32_t Linear(const Args a, int i) { return Bool(a, i); }
uint32_t Repeat(const Args a, int i) { return ZubGetBool(a, i) ? 0u : 1u; }

constexpr StageSetter kTexFilter{{SS_MAGFILTER, SS_MINFILTER}, 2, Linear,
                                 "gpu_set_texfilter() - should be passed a single parameter",
                                 "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"};
constexpr StageSetter kTexRepeat{{SS_ADDRESSU, SS_ADDRESSV}, 2, Repeat,
                                 "gpu_set_texrepeat() - should be passed a single parameter",
                                 "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"};
constexpr StageSetter kTexMipFilter{
    {SS_MIPFILTER, 0}, 1, Int, "gpu_set_texmipfilter() - should be passed a single parameter",
    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"};
constexpr StageSetter kTexMipBias{{SS_MIPBIAS, 0}, 1, Float, "gpu_set_texmipbias() - should be passed a single parameter",
                                  "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"};
constexpr StageSetter kTexMinMip{{SS_MINMIP, 0}, 1, Float, "gpu_set_texminmip() - should be passed a single parameter",
                                 "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"};
constexpr StageSetter kTexMaxMip{{SS_MAXMIP, 0}, 1, Float, "gpu_set_texmaxmip() - should be passed a single parameter",
                                 "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"};
constexpr StageSetter kTexMaxAniso{
    {SS_MAXANISO, 0}, 1, Int, "gpu_set_texmaxaniso() - should be passed a single parameter",
    "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"};
constexpr StageSetter kTexMipEnable{
    {SS_MIPENABLE, 0}, 1, Int, "gpu_set_texmipenable() - should be passed a single parameter",
    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"};

// Anisotropy outside 1 to 16 is refused with a console line.
bool AnisoInRange(const StageSetter& setter, uint32_t value)
{
    if (&setter != &kTexMaxAniso || (value >= 1 && value <= 16)) return true;
    dbg_csol.Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
    return false;
}

void SetStages(RValue& result, int argc, const Args a, const StageSetter& setter)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, setter.plainMessage)) return;
    const uint32_t value = setter.value(a, 0);
    if (!AnisoInRange(setter, value)) return;
    for (int i = 0; i < setter.count; ++i) SetAllStages(setter.states[i], value);
}

void SetStageExt(RValue& result, int argc, const Args a, const StageSetter& setter)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, setter.extMessage)) return;
    const uint32_t stage = Int(a, 0);
    const uint32_t value = setter.value(a, 1);
    if (!ValidStage(stage) || !AnisoInRange(setter, value)) return;
    for (int i = 0; i < setter.count; ++i) SetSampler(int(stage), setter.states[i], value);
}

// A texture-stage getter reads stage 0 or the given stage.
struct StageGetter {
    double preset;
    double (*value)(int stage);
    const char* plainMessage;
    const char* extMessage;
};

uint32_t Sampler(int stage, int state) { return g_States.GetSamplerState(stage, state); }
double FilterOf(int stage) { return Sampler(stage, SS_MAGFILTER) == 1 ? 1 : 0; }
double RepeatOf(int stage) { return Sampler(stage, SS_ADDRESSU) == 0 ? 1 : 0; }
double MipFilterOf(int stage) { return Sampler(stage, SS_MIPFILTER); }
double MipBiasOf(int stage) { return BitsFloat(Sampler(stage, SS_MIPBIAS)); }
double MinMipOf(int stage) { return BitsFloat(Sampler(stage, SS_MINMIP)); }
double MaxMipOf(int stage) { return BitsFloat(Sampler(stage, SS_MAXMIP)); }
double MaxAnisoOf(int stage) { return Sampler(stage, SS_MAXANISO); }
double MipEnableOf(int stage) { return Sampler(stage, SS_MIPENABLE); }

constexpr StageGetter kGetFilter{0, FilterOf, "gpu_get_texfilter() - shouldn't take any arguments",
                                 "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"};
constexpr StageGetter kGetRepeat{0, RepeatOf, "gpu_get_texrepeat() - shouldn't take any arguments",
                                 "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"};
constexpr StageGetter kGetMipFilter{
    -1, MipFilterOf, "gpu_get_texmipfilter() - shouldn't take any arguments",
    "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"};
constexpr StageGetter kGetMipBias{-1, MipBiasOf, "gpu_get_texmipbias() - shouldn't take any parameters",
                                  "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"};
constexpr StageGetter kGetMinMip{-1, MinMipOf, "gpu_get_texminmip() - shouldn't take any parameters",
                                 "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"};
constexpr StageGetter kGetMaxMip{-1, MaxMipOf, "gpu_get_texmaxmip() - shouldn't take any parameters",
                                 "gpu_get_texmaxmip_ext() - should take stage index"};
constexpr StageGetter kGetMaxAniso{-1, MaxAnisoOf, "gpu_get_texmaxaniso() - shouldn't take any parameters",
                                   "gpu_get_texmaxaniso_ext() - should take stage index"};
constexpr StageGetter kGetMipEnable{-1, MipEnableOf, "gpu_get_texmipenable() - shouldn't take any parameters",
                                    "gpu_get_texmipenable_ext() - should take stage index"};

void GetStage(RValue& result, int argc, const StageGetter& getter)
{
    SetResultReal(result, getter.preset);
    if (CountIs(argc, 0, getter.plainMessage)) SetResultReal(result, getter.value(0));
}

void GetStageExt(RValue& result, int argc, const Args a, const StageGetter& getter)
{
    SetResultReal(result, getter.preset);
    if (!CountIs(argc, 1, getter.extMessage)) return;
    const uint32_t stage = Int(a, 0);
    if (ValidStage(stage)) SetResultReal(result, getter.value(int(stage)));
}

// An array argument of the given length or the error.
RefDynamicArrayOfRValue* ArrayOf(const Args a, int length, bool atLeast, const char* message)
{
    RefDynamicArrayOfRValue* array = a[0].Kind() == VALUE_ARRAY ? a[0].pArray : nullptr;
    const int have = array != nullptr ? array->length : -1;
    if (have == length || (atLeast && have > length)) return array;
    ZubErrorC(message);
    return nullptr;
}

// The values of a call that takes n arguments or one array of them.
bool Values(int argc, Args a, int n, bool atLeast, const char* countMessage, const char* arrayMessage, Args& values)
{
    if (argc == n) {
        values = a;
        return true;
    }
    if (argc != 1) {
        ZubErrorC(countMessage);
        return false;
    }
    RefDynamicArrayOfRValue* array = ArrayOf(a, n, atLeast, arrayMessage);
    if (array == nullptr) return false;
    values = array->m_Array;
    return true;
}

void SetFactors(uint32_t source, uint32_t destination, uint32_t sourceAlpha, uint32_t destinationAlpha, bool separate)
{
    g_States.SetRenderState(RS_SRCBLEND, source);
    g_States.SetRenderState(RS_DESTBLEND, destination);
    g_States.SetRenderState(RS_SRCBLENDALPHA, sourceAlpha);
    g_States.SetRenderState(RS_DESTBLENDALPHA, destinationAlpha);
    g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, separate ? 1 : 0);
}

void NumberArray(RValue& result, std::initializer_list<double> values)
{
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (double v : values) {
        RValue number{};
        number.kind = VALUE_REAL;
        number.val = v;
        AddRValueToArray(&result, &number);
    }
}

const char* GetMessage(const char* name)
{
    static thread_local char text[96];
    snprintf(text, sizeof text, "%s() - shouldn't take any arguments", name);
    return text;
}

}  // namespace

uint32_t BlendEquationToManager(int script)
{
    switch (script) {
    case 2: return 4;
    case 3: return 1;
    case 4: return 3;
    case 5: return 2;
    default: return 0;
    }
}

int BlendEquationToScript(uint32_t manager)
{
    switch (manager) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 4;
    case 4: return 2;
    default: return 1;
    }
}

#define GPU_SETTER(fn, state, reader, message) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args a) { SetState(r, argc, a, state, reader, message); }

GPU_SETTER(F_GPUSetBlendEnable, RS_ALPHABLENDENABLE, Int,
           "gpu_set_blendenable() - wrong number of parameters (takes a single true/false parameter)")
GPU_SETTER(F_GPUSetZTestEnable, RS_ZENABLE, Int,
           "gpu_set_ztestenable() - wrong number of parameters (takes a single true/false parameter)")
GPU_SETTER(F_GPUSetZFunc, RS_ZFUNC, Int, "gpu_set_zfunc() - should be passed a single parameter")
GPU_SETTER(F_GPUSetZWriteEnable, RS_ZWRITEENABLE, Bool,
           "gpu_set_zwriteenable() - wrong number of parameters (takes a single true/false parameter)")
GPU_SETTER(F_GPUSetCullMode, RS_CULLMODE, Int, "gpu_set_cullmode() - should be passed a single parameter")
GPU_SETTER(F_GPUSetAlphaTestEnable, RS_ALPHATESTENABLE, Bool,
           "gpu_set_alphatestenable() - wrong number of parameters (takes a single true/false parameter)")
GPU_SETTER(F_GPUSetAlphaTestRef, RS_ALPHAREF, Int,
           "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)")
GPU_SETTER(F_GPUSetStencilEnable, RS_STENCILENABLE, Bool, "gpu_set_stencil_enable() - should be passed a single parameter")
GPU_SETTER(F_GPUSetStencilRef, RS_STENCILREF, Int, "gpu_set_stencil_ref() - should be given a single parameter")
GPU_SETTER(F_GPUSetStencilReadMask, RS_STENCILMASK, Int,
           "gpu_set_stencil_read_mask() - should be given a single parameter")
GPU_SETTER(F_GPUSetStencilWriteMask, RS_STENCILWRITEMASK, Int,
           "gpu_set_stencil_write_mask() - should be given a single parameter")
#undef GPU_SETTER

void F_GPUSetStencilFunc(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetCodedState(r, argc, a, RS_STENCILFUNC, "gpu_set_stencil_func() - should be given a single parameter",
                  kBadComparison);
}
void F_GPUSetStencilFail(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetCodedState(r, argc, a, RS_STENCILFAIL, "gpu_set_stencil_fail() - should be passed a single parameter",
                  kBadStencilOp);
}
void F_GPUSetStencilDepthFail(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetCodedState(r, argc, a, RS_STENCILZFAIL, "gpu_set_stencil_depth_fail() - should be passed a single parameter",
                  kBadStencilOp);
}
void F_GPUSetStencilPass(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetCodedState(r, argc, a, RS_STENCILPASS, "gpu_set_stencil_pass() - should be passed a single parameter",
                  kBadStencilOp);
}

void F_GPUSetDepth(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (CountIs(argc, 1, "gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)"))
        GR_Depth = ZubGetFloat(a, 0);
}

void F_GPUSetSpriteCull(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (CountIs(argc, 1, "gpu_set_sprite_cull() - should be given a single parameter"))
        CSprite::ms_ignoreCull = !ZubGetBool(a, 0);
}

void F_GPUSetFog(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    Args v = nullptr;
    if (!Values(argc, a, 4, false, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                "gpu_set_fog() - invalid array (must be 4 values)", v))
        return;
    const uint32_t enable = Int(v, 0);
    const uint32_t colour = Int(v, 1);
    const uint32_t start = Float(v, 2), end = Float(v, 3);
    g_States.SetRenderState(RS_FOGENABLE, enable);
    if (enable == 0) return;
    g_States.SetRenderState(RS_FOGCOLOR, (colour & 0xFFFFFFu) | 0xFF000000u);
    g_States.SetRenderState(RS_FOGSTART, start);
    g_States.SetRenderState(RS_FOGEND, end);
}

void F_GPUSetBlendMode(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (!CountIs(argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    const int mode = ZubGetInt32(a, 0);
    const BlendRow& row = kBlendModes[mode >= 1 && mode <= 5 ? mode : 0];
    g_States.SetRenderState(RS_SRCBLEND, row.source);
    g_States.SetRenderState(RS_DESTBLEND, row.destination);
    g_States.SetRenderState(RS_BLENDOP, row.equation);
    g_States.SetRenderState(RS_SRCBLENDALPHA, row.source);
    g_States.SetRenderState(RS_DESTBLENDALPHA, row.destination);
    g_States.SetRenderState(RS_BLENDOPALPHA, row.equation);
    g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
}

void F_GPUSetBlendModeExt(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    Args v = nullptr;
    if (!Values(argc, a, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v))
        return;
    const uint32_t source = Int(v, 0), destination = Int(v, 1);
    SetFactors(source, destination, source, destination, false);
}

void F_GPUSetBlendModeExtSepAlpha(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    Args v = nullptr;
    if (!Values(argc, a, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v))
        return;
    SetFactors(Int(v, 0), Int(v, 1), Int(v, 2), Int(v, 3), true);
}

void F_GPUSetBlendEquation(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (!CountIs(argc, 1, "gpu_set_blendequation() - should be passed a single parameter")) return;
    const uint32_t equation = BlendEquationToManager(ZubGetInt32(a, 0));
    g_States.SetRenderState(RS_BLENDOP, equation);
    g_States.SetRenderState(RS_BLENDOPALPHA, equation);
    g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
}

void F_GPUSetBlendEquationSepAlpha(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (!CountIs(argc, 2, "gpu_set_blendequation() - should be passed two parameters")) return;
    g_States.SetRenderState(RS_BLENDOP, BlendEquationToManager(ZubGetInt32(a, 0)));
    g_States.SetRenderState(RS_BLENDOPALPHA, BlendEquationToManager(ZubGetInt32(a, 1)));
    g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 1);
}

void F_GPUSetColourWriteEnable(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    Args v = nullptr;
    if (!Values(argc, a, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v))
        return;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (Int(v, i) != 0) mask |= 1u << i;
    g_States.SetRenderState(RS_COLORWRITEENABLE, mask);
}

#define GPU_STAGE_SETTERS(plain, ext, setter)                                                                        \
    void plain(RValue& r, CInstance*, CInstance*, int argc, Args a) { SetStages(r, argc, a, setter); }                 \
    void ext(RValue& r, CInstance*, CInstance*, int argc, Args a) { SetStageExt(r, argc, a, setter); }
GPU_STAGE_SETTERS(F_GPUSetTexFilter, F_GPUSetTexFilterExt, kTexFilter)
GPU_STAGE_SETTERS(F_GPUSetTexRepeat, F_GPUSetTexRepeatExt, kTexRepeat)
GPU_STAGE_SETTERS(F_GPUSetTexMipFilter, F_GPUSetTexMipFilterExt, kTexMipFilter)
GPU_STAGE_SETTERS(F_GPUSetTexMipBias, F_GPUSetTexMipBiasExt, kTexMipBias)
GPU_STAGE_SETTERS(F_GPUSetTexMinMip, F_GPUSetTexMinMipExt, kTexMinMip)
GPU_STAGE_SETTERS(F_GPUSetTexMaxMip, F_GPUSetTexMaxMipExt, kTexMaxMip)
GPU_STAGE_SETTERS(F_GPUSetTexMaxAniso, F_GPUSetTexMaxAnisoExt, kTexMaxAniso)
GPU_STAGE_SETTERS(F_GPUSetTexMipEnable, F_GPUSetTexMipEnableExt, kTexMipEnable)
#undef GPU_STAGE_SETTERS

#define GPU_STAGE_GETTERS(plain, ext, getter)                                                                        \
    void plain(RValue& r, CInstance*, CInstance*, int argc, Args) { GetStage(r, argc, getter); }                       \
    void ext(RValue& r, CInstance*, CInstance*, int argc, Args a) { GetStageExt(r, argc, a, getter); }
GPU_STAGE_GETTERS(F_GPUGetTexFilter, F_GPUGetTexFilterExt, kGetFilter)
GPU_STAGE_GETTERS(F_GPUGetTexRepeat, F_GPUGetTexRepeatExt, kGetRepeat)
GPU_STAGE_GETTERS(F_GPUGetTexMipFilter, F_GPUGetTexMipFilterExt, kGetMipFilter)
GPU_STAGE_GETTERS(F_GPUGetTexMipBias, F_GPUGetTexMipBiasExt, kGetMipBias)
GPU_STAGE_GETTERS(F_GPUGetTexMinMip, F_GPUGetTexMinMipExt, kGetMinMip)
GPU_STAGE_GETTERS(F_GPUGetTexMaxMip, F_GPUGetTexMaxMipExt, kGetMaxMip)
GPU_STAGE_GETTERS(F_GPUGetTexMaxAniso, F_GPUGetTexMaxAnisoExt, kGetMaxAniso)
GPU_STAGE_GETTERS(F_GPUGetTexMipEnable, F_GPUGetTexMipEnableExt, kGetMipEnable)
#undef GPU_STAGE_GETTERS

#define GPU_SWITCH_GETTER(fn, state, name) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args) { GetSwitch(r, argc, state, GetMessage(name)); }
#define GPU_WORD_GETTER(fn, state, name) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args) { GetWord(r, argc, state, GetMessage(name)); }
GPU_SWITCH_GETTER(F_GPUGetBlendEnable, RS_ALPHABLENDENABLE, "gpu_get_blendenable")
GPU_SWITCH_GETTER(F_GPUGetZTestEnable, RS_ZENABLE, "gpu_get_ztestenable")
GPU_SWITCH_GETTER(F_GPUGetZWriteEnable, RS_ZWRITEENABLE, "gpu_get_zwriteenable")
GPU_SWITCH_GETTER(F_GPUGetAlphaTestEnable, RS_ALPHATESTENABLE, "gpu_get_alphatestenable")
GPU_SWITCH_GETTER(F_GPUGetStencilEnable, RS_STENCILENABLE, "gpu_get_stencil_enable")
GPU_WORD_GETTER(F_GPUGetZFunc, RS_ZFUNC, "gpu_get_zfunc")
GPU_WORD_GETTER(F_GPUGetCullMode, RS_CULLMODE, "gpu_get_cullmode")
GPU_WORD_GETTER(F_GPUGetAlphaTestRef, RS_ALPHAREF, "gpu_get_alphatestref")
GPU_WORD_GETTER(F_GPUGetStencilFunc, RS_STENCILFUNC, "gpu_get_stencil_func")
GPU_WORD_GETTER(F_GPUGetStencilRef, RS_STENCILREF, "gpu_get_stencil_ref")
GPU_WORD_GETTER(F_GPUGetStencilReadMask, RS_STENCILMASK, "gpu_get_stencil_read_mask")
GPU_WORD_GETTER(F_GPUGetStencilWriteMask, RS_STENCILWRITEMASK, "gpu_get_stencil_write_mask")
GPU_WORD_GETTER(F_GPUGetStencilFail, RS_STENCILFAIL, "gpu_get_stencil_fail")
GPU_WORD_GETTER(F_GPUGetStencilDepthFail, RS_STENCILZFAIL, "gpu_get_stencil_depth_fail")
GPU_WORD_GETTER(F_GPUGetStencilPass, RS_STENCILPASS, "gpu_get_stencil_pass")
GPU_WORD_GETTER(F_GPUGetBlendModeSrc, RS_SRCBLEND, "gpu_get_blendmode_src")
GPU_WORD_GETTER(F_GPUGetBlendModeDest, RS_DESTBLEND, "gpu_get_blendmode_dest")
GPU_WORD_GETTER(F_GPUGetBlendModeSrcAlpha, RS_SRCBLENDALPHA, "gpu_get_blendmode_srcalpha")
GPU_WORD_GETTER(F_GPUGetBlendModeDestAlpha, RS_DESTBLENDALPHA, "gpu_get_blendmode_destalpha")
#undef GPU_SWITCH_GETTER
#undef GPU_WORD_GETTER

void F_GPUGetDepth(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, 0);
    if (CountIs(argc, 0, GetMessage("gpu_get_depth"))) SetResultReal(r, GR_Depth);
}

void F_GPUGetSpriteCull(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, 0);
    if (CountIs(argc, 0, GetMessage("gpu_get_sprite_cull"))) SetResultReal(r, CSprite::ms_ignoreCull ? 0 : 1);
}

void F_GPUGetFog(RValue& r, CInstance*, CInstance*, int, Args)
{
    NumberArray(r, {State(RS_FOGENABLE) != 0 ? 1.0 : 0.0, double(State(RS_FOGCOLOR)), BitsFloat(State(RS_FOGSTART)),
                    BitsFloat(State(RS_FOGEND))});
}

void F_GPUGetBlendMode(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, -1);
    if (!CountIs(argc, 0, GetMessage("gpu_get_blendmode"))) return;
    const uint32_t source = State(RS_SRCBLEND), destination = State(RS_DESTBLEND), equation = State(RS_BLENDOP);
    if (State(RS_SRCBLENDALPHA) != source || State(RS_DESTBLENDALPHA) != destination ||
        State(RS_BLENDOPALPHA) != equation)
        return;
    for (int mode = 0; mode < 6; ++mode) {
        const BlendRow& row = kBlendModes[mode];
        if (row.source == source && row.destination == destination && row.equation == equation) {
            SetResultReal(r, mode);
            return;
        }
    }
}

void F_GPUGetBlendModeExt(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, -1);
    if (CountIs(argc, 0, GetMessage("gpu_get_blendmode_ext")))
        NumberArray(r, {double(State(RS_SRCBLEND)), double(State(RS_DESTBLEND))});
}

void F_GPUGetBlendModeExtSepAlpha(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, -1);
    if (CountIs(argc, 0, GetMessage("gpu_get_blendmode_ext_sepalpha")))
        NumberArray(r, {double(State(RS_SRCBLEND)), double(State(RS_DESTBLEND)), double(State(RS_SRCBLENDALPHA)),
                        double(State(RS_DESTBLENDALPHA))});
}

void F_GPUGetBlendEquation(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, 0);
    if (CountIs(argc, 0, GetMessage("gpu_get_blendequation")))
        SetResultReal(r, BlendEquationToScript(State(RS_BLENDOP)));
}

void F_GPUGetBlendEquationSepAlpha(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, -1);
    if (CountIs(argc, 0, GetMessage("gpu_get_blendequation_sepalpha")))
        NumberArray(r, {double(BlendEquationToScript(State(RS_BLENDOP))),
                        double(BlendEquationToScript(State(RS_BLENDOPALPHA)))});
}

void F_GPUGetColourWriteEnable(RValue& r, CInstance*, CInstance*, int argc, Args)
{
    SetResultReal(r, 0);
    if (!CountIs(argc, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const uint32_t mask = State(RS_COLORWRITEENABLE);
    NumberArray(r, {double(mask & 1), double((mask >> 1) & 1), double((mask >> 2) & 1), double((mask >> 3) & 1)});
}

void F_GPUPushState(RValue&, CInstance*, CInstance*, int, Args) { g_States.SaveStates(); }
void F_GPUPopState(RValue&, CInstance*, CInstance*, int, Args) { g_States.RestoreStates(false); }

void F_GPUGetState(RValue& r, CInstance*, CInstance*, int, Args)
{
    SetResultReal(r, -1);
    DS_AutoMutex lock;
    const int32_t index = CreateDsMap(0);
    CDS_Map* map = GetDsMap(index);
    if (map == nullptr) return;
    for (const StateKey& key : kRenderKeys) {
        const uint32_t word = State(key.state);
        map->Add(key.key, key.isFloat ? double(BitsFloat(word)) : double(word), nullptr);
    }
    for (const StateKey& key : kSamplerKeys) {
        for (int stage = 0; stage < NUM_STAGES; ++stage) {
            char name[32];
            snprintf(name, sizeof name, "%s%d", key.key, stage);
            const uint32_t word = Sampler(stage, key.state);
            map->Add(name, key.isFloat ? double(BitsFloat(word)) : double(word), nullptr);
        }
    }
    SetResultReal(r, index);
}

namespace {

uint32_t MapWord(const RValue& value, bool isFloat)
{
    return isFloat ? FloatBits(float(REAL_RValue_Ex(&value))) : uint32_t(INT32_RValue(&value));
}

void ApplyStateKey(const char* key, const RValue& value)
{
    for (const StateKey& render : kRenderKeys) {
        if (strcmp(key, render.key) != 0) continue;
        g_States.SetRenderState(render.state, MapWord(value, render.isFloat));
        return;
    }
    for (const StateKey& sampler : kSamplerKeys) {
        const size_t length = strlen(sampler.key);
        if (strncmp(key, sampler.key, length) != 0) continue;
        g_States.SetSamplerState(atoi(key + length), sampler.state, MapWord(value, sampler.isFloat));
        return;
    }
}

}  // namespace

void F_GPUSetState(RValue& r, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(r, -1);
    if (!CountIs(argc, 1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    DS_AutoMutex lock;
    CDS_Map* map = GetDsMap(ZubGetInt32(a, 0));
    if (map == nullptr) {
        ZubErrorC("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (MapStore* entry = map->FindFirst(); entry != nullptr; entry = map->FindNext(&entry->k)) {
        if (entry->k.Kind() == VALUE_STRING && entry->k.pRefString != nullptr)
            ApplyStateKey(entry->k.pRefString->get(), entry->v);
    }
}

void F_GPUSetScissor(RValue&, CInstance*, CInstance*, int argc, Args a)
{
    Graphics::Flush();
    if (argc >= 1 && a[0].Kind() == VALUE_OBJECT) {
        ZubObjectBase* object = a[0].pObj;
        const RValue* x = object->FindValue("x");
        const RValue* y = object->FindValue("y");
        const RValue* w = object->FindValue("w");
        const RValue* h = object->FindValue("h");
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr) return;
        Graphics::ScissorRect(INT32_RValue(x), INT32_RValue(y), INT32_RValue(w), INT32_RValue(h));
        return;
    }
    if (argc < 4) return;
    Graphics::ScissorRect(ZubGetInt32(a, 0), ZubGetInt32(a, 1), ZubGetInt32(a, 2), ZubGetInt32(a, 3));
}

void F_GPUGetScissor(RValue& r, CInstance*, CInstance*, int, Args)
{
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    object->Add("x", g_scissorRect.x, 0);
    object->Add("y", g_scissorRect.y, 0);
    object->Add("w", g_scissorRect.w, 0);
    object->Add("h", g_scissorRect.h, 0);
    FREE_RValue(&r);
    r.pObj = object;
    r.flags = 0;
    r.kind = VALUE_OBJECT;
}

void F_Zarn_DrawFlush(RValue& r, CInstance*, CInstance*, int, Args)
{
    SetResultReal(r, 0);
    Graphics::Flush();
}

void F_Zarn_DrawTextureFlush(RValue& r, CInstance*, CInstance*, int, Args)
{
    SetResultReal(r, 0);
    Graphics::Flush();
    Graphics::TextureFlush(false);
}
