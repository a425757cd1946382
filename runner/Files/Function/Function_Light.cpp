#include "Files/Function/Function_Light.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"

float g_Light_Direction[MAX_LIGHTS][4];
float g_Light_Point[MAX_LIGHTS][4];
float g_Light_Colours[MAX_LIGHTS][4];
float g_Light_Enable[MAX_LIGHTS];
int g_Light_Type[MAX_LIGHTS];
uint8_t g_LightingEnabled = 0;
uint32_t g_AmbientColour = 0xFF000000u;

namespace {

using Args = RValue*;

constexpr float BYTE_TO_UNIT = 0.003921569f;

// The light index, or -1 after the error.
int LightIndex(const Args a)
{
    const uint32_t index = uint32_t(ZubGetInt32(a, 0));
    if (index < uint32_t(MAX_LIGHTS)) return int(index);
    ZubErrorC("Light index out of range - must be between 0 and 7 (inclusive)");
    return -1;
}

uint32_t Opaque(uint32_t colour) { return colour | 0xFF000000u; }

void StoreColour(int index, uint32_t colour)
{
    g_Light_Colours[index][0] = float(colour & 255) * BYTE_TO_UNIT;
    g_Light_Colours[index][1] = float((colour >> 8) & 255) * BYTE_TO_UNIT;
    g_Light_Colours[index][2] = float((colour >> 16) & 255) * BYTE_TO_UNIT;
    g_Light_Colours[index][3] = 1.0f;
}

uint32_t ColourByte(float unit) { return uint32_t(int(unit * 255.0f)); }

}  // namespace

void F_D3DLightDefineAmbient(RValue&, CInstance*, CInstance*, int, Args a)
{
    g_AmbientColour = uint32_t(ZubGetInt32(a, 0));
    GR_3D_Set_Ambient(Opaque(g_AmbientColour));
}

void F_D3DLightDefineDirection(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int index = LightIndex(a);
    if (index < 0) return;
    const float dx = ZubGetFloat(a, 1), dy = ZubGetFloat(a, 2), dz = ZubGetFloat(a, 3);
    const uint32_t colour = uint32_t(ZubGetInt32(a, 4));
    const float h = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    const float u[3] = {dx * h, dy * h, dz * h};
    float* direction = g_Light_Direction[index];
    direction[0] = -u[0], direction[1] = -u[1], direction[2] = -u[2], direction[3] = 1.0f;
    memset(g_Light_Point[index], 0, sizeof g_Light_Point[index]);
    StoreColour(index, colour);
    g_Light_Type[index] = 0;
    GR_3D_Light_Define_Direction(index, u[0], u[1], u[2], Opaque(colour));
}

void F_D3DLightDefinePoint(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int index = LightIndex(a);
    if (index < 0) return;
    const float x = ZubGetFloat(a, 1), y = ZubGetFloat(a, 2), z = ZubGetFloat(a, 3), range = ZubGetFloat(a, 4);
    const uint32_t colour = uint32_t(ZubGetInt32(a, 5));
    memset(g_Light_Direction[index], 0, sizeof g_Light_Direction[index]);
    float* point = g_Light_Point[index];
    point[0] = x, point[1] = y, point[2] = z, point[3] = range;
    StoreColour(index, colour);
    g_Light_Type[index] = 1;
    GR_3D_Light_Define_Point(index, x, y, z, range, Opaque(colour));
}

void F_D3DLightEnable(RValue&, CInstance*, CInstance*, int, Args a)
{
    const int index = LightIndex(a);
    if (index < 0) return;
    const bool enable = ZubGetBool(a, 1);
    g_Light_Enable[index] = enable ? 1.0f : 0.0f;
    GR_3D_Light_Enable(index, enable);
}

void F_D3DSetLighting(RValue&, CInstance*, CInstance*, int, Args a)
{
    const bool enable = ZubGetBool(a, 0);
    g_LightingEnabled = enable ? 1 : 0;
    GR_D3D_Set_Lighting(enable);
}

void F_D3DLightGetAmbient(RValue& result, CInstance*, CInstance*, int, Args) { SetResultReal(result, g_AmbientColour); }

void F_D3DLightGet(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    if (argc != 1) {
        ZubErrorC("draw_light_get() - wrong number of arguments - should take light index");
        return;
    }
    const uint32_t index = uint32_t(ZubGetInt32(a, 0));
    if (index >= uint32_t(MAX_LIGHTS)) {
        ZubErrorC("draw_light_get() - light index out of range");
        return;
    }
    double p[4];
    if (g_Light_Type[index] == 1) {
        for (int i = 0; i < 4; ++i) p[i] = g_Light_Point[index][i];
    } else {
        for (int i = 0; i < 3; ++i) p[i] = -g_Light_Direction[index][i];
        p[3] = 1.0;
    }
    const float* c = g_Light_Colours[index];
    const uint32_t colour = ColourByte(c[0]) | ColourByte(c[1]) << 8 | ColourByte(c[2]) << 16 | ColourByte(c[3]) << 24;
    FREE_RValue(&result);
    CreateArray(&result, 7, double(g_Light_Enable[index]), double(g_Light_Type[index]), p[0], p[1], p[2], p[3],
                double(colour));
}

void F_D3DGetLighting(RValue& result, CInstance*, CInstance*, int, Args)
{
    SetResultReal(result, g_LightingEnabled != 0 ? 1 : 0);
}
