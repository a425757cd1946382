// Motion-planning grid built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define MP_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MP_BUILTIN(F_MpGridCreate);
MP_BUILTIN(F_MpGridDestroy);
MP_BUILTIN(F_MpGridClearAll);
MP_BUILTIN(F_MpGridClearCell);
MP_BUILTIN(F_MpGridClearRectangle);
MP_BUILTIN(F_MpGridAddCell);
MP_BUILTIN(F_MpGridGetCell);
MP_BUILTIN(F_MpGridAddRectangle);
MP_BUILTIN(F_MpGridAddInstances);
MP_BUILTIN(F_MpGridPath);
MP_BUILTIN(F_MpGridDraw);
MP_BUILTIN(F_MpGrid_to_DSGrid);
#undef MP_BUILTIN
