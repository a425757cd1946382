// The layer effect built-ins: effects made by name, their parameters and
// single-layer switch, and effects attached to, read from and switched on
// layers.
#pragma once

struct CInstance;
struct RValue;

void F_FXCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXGetParameterNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXGetParameter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXGetParameters(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXGetSingleLayer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXSetParameter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXSetParameters(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FXSetSingleLayer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSetFX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetFX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerClearFX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerEnableFX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerFXIsEnabled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
