// Motion-planning built-ins: steps, planned paths and grids.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define MP_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MP_BUILTIN(F_MpLinearStep);
MP_BUILTIN(F_MpLinearStepObject);
MP_BUILTIN(F_MpPotentialStep);
MP_BUILTIN(F_MpPotentialStepObject);
MP_BUILTIN(F_MpPotentialSettings);
MP_BUILTIN(F_MpLinearPath);
MP_BUILTIN(F_MpLinearPathObject);
MP_BUILTIN(F_MpPotentialPath);
MP_BUILTIN(F_MpPotentialPathObject);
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
