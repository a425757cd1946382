// The light built-ins: a script-visible record of eight fixed-function
// lights, forwarded to the lighting of the built-in shaders.
#pragma once

#include <cstdint>

struct CInstance;
struct RValue;

constexpr int MAX_LIGHTS = 8;
extern float g_Light_Direction[MAX_LIGHTS][4];
extern float g_Light_Point[MAX_LIGHTS][4];
extern float g_Light_Colours[MAX_LIGHTS][4];
extern float g_Light_Enable[MAX_LIGHTS];
extern int g_Light_Type[MAX_LIGHTS];
extern uint8_t g_LightingEnabled;
extern uint32_t g_AmbientColour;

void F_D3DLightDefineAmbient(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DLightDefineDirection(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DLightDefinePoint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DLightEnable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DSetLighting(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DLightGetAmbient(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DLightGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_D3DGetLighting(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
