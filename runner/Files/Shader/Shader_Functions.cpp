// Script built-ins of the game shaders, their uniforms and texture stages.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Shader/Shader_Functions.h"

namespace {

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetShaderRef(RValue& result, int index)
{
    result.v64 = int64_t((uint64_t(REF_SHADER) << 32) | uint32_t(index));
    result.flags = 0;
    result.kind = VALUE_REF;
}

int ShaderArg(const RValue* args, int index)
{
    return ZubGetRef(args, index, REF_SHADER, g_ShaderTotal, nullptr);
}

// A uniform always goes to the shader in use: draw what was written under
// the old state and apply a pending request first.
void PrepareUniform()
{
    Graphics::Flush();
    if (g_ShaderDirty) Shader_Apply();
}

RefDynamicArrayOfRValue* ArrayArg(const RValue* args, int minimum)
{
    if (args[1].Kind() != VALUE_ARRAY || !args[1].pArray) ZubError("Illegal argument type");
    RefDynamicArrayOfRValue* array = args[1].pArray;
    if (array->length < minimum) ZubError("Illegal array count");
    return array;
}

// The values with four zeros after them, so that a partial last vector is
// completed.
template <typename T>
std::vector<T> PaddedValues(const RefDynamicArrayOfRValue* array, int count)
{
    std::vector<T> values(size_t(count) + 4, T(0));
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, int>) values[size_t(i)] = INT32_RValue(&array->m_Array[i]);
        else values[size_t(i)] = float(REAL_RValue_Ex(&array->m_Array[i]));
    }
    return values;
}

void ReadComponents(int argc, const RValue* args, double (&values)[4])
{
    for (int i = 0; i < 4; ++i) values[i] = i + 1 < argc ? REAL_RValue_Ex(&args[i + 1]) : 0.0;
}

// Texture values below the table length are ids; a larger value counts
// only when it names a known texture page entry, whose page is used.
const RTexture* TextureById(int64_t value)
{
    if (value < 0) return nullptr;
    if (value >= tex_numb) {
        const ZubTPageEntry* entry = TPageEntry_FromValue(value);
        if (entry == nullptr) return nullptr;
        value = entry->texture;
    }
    const int id = int(value);
    return GR_Texture_Exists(id, true, false, false, false) ? GR_Texture_Get_NoLoad(id) : nullptr;
}

void F_ShaderSet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    const int index = ZubGetRef(args, 0, REF_SHADER, g_ShaderTotal, nullptr, true);
    if (index == -1) {
        if (g_NextActiveUserShader) {
            g_ShaderDirty = g_ActiveUserShader != nullptr;
            g_NextActiveUserShader = nullptr;
        }
    } else if (index < 0 || index >= g_ShaderTotal) {
        ZubError("Illegal shader handle");
    } else if (Shader* shader = GetShader(index)) {
        Shader_Set(shader);
    }
    if (g_ShaderDirty) Shader_Apply();
}

void F_ShaderGetName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    const Shader* shader = GetShader(ShaderArg(args, 0));
    if (shader && shader->name) ZubCreateString(&result, shader->name);
}

void F_ShaderReset(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result.kind = VALUE_UNDEFINED;
    ZubKez_shader_reset();
}

void F_ShaderCurrent(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const int index = ZubKez_shader_current();
    if (index < 0) SetReal(result, -1);
    else SetShaderRef(result, index);
}

void F_ShaderGetUniform(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    Shader* shader = GetShader(ShaderArg(args, 0));
    if (shader) SetReal(result, Shader_Get_Uniform_Handle(shader, ZubGetString(args, 1)));
}

void F_ShaderGetSamplerIndex(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    Shader* shader = GetShader(ShaderArg(args, 0));
    if (shader) SetReal(result, Shader_Get_Sampler_Index(shader, ZubGetString(args, 1)));
}

void F_ShaderSetUniformI(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    double values[4];
    ReadComponents(argc, args, values);
    Shader_Set_Uniform_I(ZubGetInt32(args, 0), argc - 1, values[0], values[1], values[2], values[3]);
}

void F_ShaderSetUniformF(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    double values[4];
    ReadComponents(argc, args, values);
    Shader_Set_Uniform_F(ZubGetInt32(args, 0), argc - 1, values[0], values[1], values[2], values[3]);
}

void F_ShaderSetUniformIArray(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    const int handle = ZubGetInt32(args, 0);
    const RefDynamicArrayOfRValue* array = ArrayArg(args, 1);
    const std::vector<int> values = PaddedValues<int>(array, array->length);
    Shader_Set_Uniform_IA(handle, array->length, values.data());
}

void F_ShaderSetUniformFArray(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    const int handle = ZubGetInt32(args, 0);
    const RefDynamicArrayOfRValue* array = ArrayArg(args, 1);
    const std::vector<float> values = PaddedValues<float>(array, array->length);
    Shader_Set_Uniform_FA(handle, array->length, values.data());
}

IBuffer* BufferArg(const RValue* args, int index)
{
    const int id = ZubGetInt32(args, index);
    IBuffer* buffer = GetIBuffer(id);
    if (!buffer) ZubError("Illegal Buffer Index %d", id);
    return buffer;
}

void F_ShaderSetUniformFBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    IBuffer* buffer = BufferArg(args, 1);
    const int offset = ZubGetInt32(args, 2);
    const int count = ZubGetInt32(args, 3);
    if (offset < 0) ZubError("Illegal Buffer Offset %d", offset);
    if (count < 1 || int64_t(offset) + 4 * int64_t(count) > int64_t(buffer->m_Size))
        ZubError("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
    PrepareUniform();
    std::vector<float> values(size_t(count) + 4, 0.0f);
    for (int i = 0; i < count; ++i) {
        RValue value{};
        buffer->Peek(offset + 4 * i, buffer_f32, &value);
        values[size_t(i)] = float(REAL_RValue_Ex(&value));
    }
    Shader_Set_Uniform_FA(ZubGetInt32(args, 0), count, values.data());
}

void F_ShaderSetUniformMatrix(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    float world[16];
    Graphics::GetMatrix(eMatrix_World, world);
    Shader_Set_Uniform_Matrix_N(ZubGetInt32(args, 0), 1, world);
}

void F_ShaderSetUniformMatrixArray(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    PrepareUniform();
    const int handle = ZubGetInt32(args, 0);
    const RefDynamicArrayOfRValue* array = ArrayArg(args, 16);
    const int count = array->length & ~15;
    const std::vector<float> values = PaddedValues<float>(array, count);
    Shader_Set_Uniform_Matrix_N(handle, count / 16, values.data());
}

void F_ShaderIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const Shader* shader = GetShader(ShaderArg(args, 0));
    SetReal(result, shader && !shader->error ? 1 : 0);
}

void F_ShadersAreSupported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, Graphics::ShadersSupported() ? 1 : 0);
}

void F_TextureSetStage(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    if (args[1].Kind() == VALUE_REF)
        ZubError("texture_set_stage argument 2 incorrect type (ref) expecting a Number or Pointer");
    const int stage = ZubGetInt32(args, 0);
    const int64_t texture = ZubGetPtrOrInt(args, 1);
    if (texture >= tex_numb && TPageEntry_FromValue(texture) == nullptr) return;
    Graphics::Flush();
    const RTexture* slot = TextureById(texture);
    Graphics::SetTexture(stage, slot ? slot->gpuTexture : nullptr);
}

void F_TextureGetTexelWidth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const RTexture* slot = TextureById(ZubGetPtrOrInt(args, 0));
    SetReal(result, slot ? slot->texelWidth : 1.0);
}

void F_TextureGetTexelHeight(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const RTexture* slot = TextureById(ZubGetPtrOrInt(args, 0));
    SetReal(result, slot ? slot->texelHeight : 1.0);
}

}  // namespace

void ZubKez_shader_set(int index)
{
    RValue result{};
    RValue arg{};
    SetReal(arg, index);
    F_ShaderSet(result, nullptr, nullptr, 1, &arg);
}

void ZubKez_shader_reset()
{
    Graphics::Flush();
    if (g_NextActiveUserShader) {
        g_ShaderDirty = g_ActiveUserShader != nullptr;
        g_NextActiveUserShader = nullptr;
        if (!g_ActiveUserShader) return;
    } else if (!g_ShaderDirty) {
        return;
    }
    Shader_Apply();
}

int ZubKez_shader_current()
{
    if (!g_NextActiveUserShader) return -1;
    const auto found = std::find(g_ShaderArray.begin(), g_ShaderArray.end(), g_NextActiveUserShader);
    return found != g_ShaderArray.end() ? int(found - g_ShaderArray.begin()) : -1;
}

void ZubKez_shader_set_uniform_i(int count, const RValue* values)
{
    PrepareUniform();
    double components[4] = {};
    for (int i = 0; i < 4 && i + 1 < count; ++i) components[i] = INT32_RValue(&values[i + 1]);
    Shader_Set_Uniform_I(INT32_RValue(&values[0]), count - 1, components[0], components[1], components[2],
                         components[3]);
}

void ZubKez_shader_set_uniform_f(int count, const RValue* values)
{
    PrepareUniform();
    double values4[4];
    ReadComponents(count, values, values4);
    Shader_Set_Uniform_F(INT32_RValue(&values[0]), count - 1, values4[0], values4[1], values4[2], values4[3]);
}

void InitShaderFunctions()
{
    Function_Add("shader_set", F_ShaderSet, 1, false);
    Function_Add("shader_get_name", F_ShaderGetName, 1, false);
    Function_Add("shader_reset", F_ShaderReset, 1, false);
    Function_Add("shader_current", F_ShaderCurrent, 0, false);
    Function_Add("shader_get_uniform", F_ShaderGetUniform, 2, false);
    Function_Add("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, false);
    Function_Add("shader_set_uniform_i", F_ShaderSetUniformI, -1, false);
    Function_Add("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, false);
    Function_Add("shader_set_uniform_f", F_ShaderSetUniformF, -1, false);
    Function_Add("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, false);
    Function_Add("shader_set_uniform_f_buffer", F_ShaderSetUniformFBuffer, 4, false);
    Function_Add("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, false);
    Function_Add("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, false);
    Function_Add("shader_is_compiled", F_ShaderIsCompiled, 1, false);
    Function_Add("shaders_are_supported", F_ShadersAreSupported, 0, false);
    Function_Add("texture_set_stage", F_TextureSetStage, 2, false);
    Function_Add("texture_get_texel_width", F_TextureGetTexelWidth, 1, false);
    Function_Add("texture_get_texel_height", F_TextureGetTexelHeight, 1, false);
}
