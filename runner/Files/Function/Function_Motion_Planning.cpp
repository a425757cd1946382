// Motion-planning built-ins. The plain step and path forms avoid all
// instances (or solid ones), the _object forms every instance of one object;
// the grid built-ins read their numbers as integers.
#include "Files/Function/Function_Motion_Planning.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Code/VM_With.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Motion_Grid.h"
#include "Files/Path/Motion_Planner.h"
#include "Files/Path/Path_Class.h"

namespace {

using Args = RValue*;

int Int(const Args args, int index) { return ZubGetInt32(args, index); }

// The path a planner fills; null after the script error for a missing one.
CPath* TargetPath(int index) {
    if (Path_Exists(index)) return Path_Data(index);
    ZubError("Trying to assign to a non-existing path.");
    return nullptr;
}

CInstance* Planner(CInstance* self) {
    return self != nullptr && self->m_kind == OBJECT_KIND_CINSTANCE ? self : nullptr;
}

using Step = bool (*)(CInstance*, float, float, float, int, bool);

void StepForm(RValue& result, CInstance* self, Args args, Step step, bool byObject) {
    SetReal(result, 0.0);
    CInstance* instance = Planner(self);
    if (instance == nullptr) return;
    const int object = byObject ? Int(args, 3) : -3;
    const bool all = byObject || ZubGetBool(args, 3);
    if (step(instance, ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetFloat(args, 2), object, all))
        SetReal(result, 1.0);
}

// Path forms: the path, goal, step size and, for the potential field, the
// length factor, then checkall or the object.
void PathForm(RValue& result, CInstance* self, Args args, bool potential, bool byObject) {
    CPath* path = TargetPath(Int(args, 0));
    if (path == nullptr) return;
    SetReal(result, 0.0);
    CInstance* instance = Planner(self);
    if (instance == nullptr) return;
    const int last = potential ? 5 : 4;
    const int object = byObject ? Int(args, last) : -3;
    const bool all = byObject || ZubGetBool(args, last);
    const float x = ZubGetFloat(args, 1), y = ZubGetFloat(args, 2), step = ZubGetFloat(args, 3);
    const bool found = potential
                           ? Motion_Potential_Path(instance, path, x, y, step, ZubGetFloat(args, 4), object, all)
                           : Motion_Linear_Path(instance, path, x, y, step, object, all);
    SetReal(result, found ? 1.0 : 0.0);
}

}  // namespace

void F_MpLinearStep(RValue& r, CInstance* self, CInstance*, int, Args a) {
    StepForm(r, self, a, Motion_Linear_Step, false);
}
void F_MpLinearStepObject(RValue& r, CInstance* self, CInstance*, int, Args a) {
    StepForm(r, self, a, Motion_Linear_Step, true);
}
void F_MpPotentialStep(RValue& r, CInstance* self, CInstance*, int, Args a) {
    StepForm(r, self, a, Motion_Potential_Step, false);
}
void F_MpPotentialStepObject(RValue& r, CInstance* self, CInstance*, int, Args a) {
    StepForm(r, self, a, Motion_Potential_Step, true);
}
void F_MpPotentialSettings(RValue&, CInstance*, CInstance*, int, Args a) {
    Motion_Potential_Settings(ZubGetFloat(a, 0), ZubGetFloat(a, 1), ZubGetFloat(a, 2), ZubGetBool(a, 3));
}
void F_MpLinearPath(RValue& r, CInstance* self, CInstance*, int, Args a) { PathForm(r, self, a, false, false); }
void F_MpLinearPathObject(RValue& r, CInstance* self, CInstance*, int, Args a) { PathForm(r, self, a, false, true); }
void F_MpPotentialPath(RValue& r, CInstance* self, CInstance*, int, Args a) { PathForm(r, self, a, true, false); }
void F_MpPotentialPathObject(RValue& r, CInstance* self, CInstance*, int, Args a) {
    PathForm(r, self, a, true, true);
}

void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetReal(result, Motion_Grid_Create(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4),
                                       Int(args, 5)));
}
void F_MpGridDestroy(RValue&, CInstance*, CInstance*, int, Args args) { Motion_Grid_Destroy(Int(args, 0)); }
void F_MpGridClearAll(RValue&, CInstance*, CInstance*, int, Args args) { Motion_Grid_ClearAll(Int(args, 0)); }
void F_MpGridClearCell(RValue&, CInstance*, CInstance*, int, Args args) {
    Motion_Grid_ClearCell(Int(args, 0), Int(args, 1), Int(args, 2));
}
void F_MpGridClearRectangle(RValue&, CInstance*, CInstance*, int, Args args) {
    Motion_Grid_ClearRectangle(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}
void F_MpGridAddCell(RValue&, CInstance*, CInstance*, int, Args args) {
    Motion_Grid_AddCell(Int(args, 0), Int(args, 1), Int(args, 2));
}
void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetReal(result, Motion_Grid_GetCell(Int(args, 0), Int(args, 1), Int(args, 2)));
}
void F_MpGridAddRectangle(RValue&, CInstance*, CInstance*, int, Args args) {
    Motion_Grid_AddRectangle(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}

void F_MpGridAddInstances(RValue&, CInstance* self, CInstance* other, int, Args args) {
    const int grid = Int(args, 0);
    const bool precise = ZubGetBool(args, 2);
    WithObjIterator it(Int(args, 1), self, other, false);
    while (ZubObjectBase* object = *it) {
        it.Next();
        if (object->m_kind != OBJECT_KIND_CINSTANCE) continue;
        auto* instance = static_cast<CInstance*>(object);
        if (instance->IsActive()) Motion_Grid_AddInstance(grid, instance, precise);
    }
}

void F_MpGridPath(RValue& result, CInstance*, CInstance*, int, Args args) {
    CPath* path = TargetPath(Int(args, 1));
    if (path == nullptr) return;
    SetReal(result, Motion_Grid_Path(Int(args, 0), path, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5),
                                     ZubGetBool(args, 6))
                        ? 1.0
                        : 0.0);
}

void F_MpGridDraw(RValue&, CInstance*, CInstance*, int, Args args) { Motion_Grid_Draw(Int(args, 0)); }

void F_MpGrid_to_DSGrid(RValue&, CInstance*, CInstance*, int, Args args) {
    Motion_Grid_to_dsGrid(Int(args, 0), Int(args, 1));
}
