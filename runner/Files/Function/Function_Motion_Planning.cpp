// Motion-planning grid built-ins: each reads its numbers as integers and
// forwards them to the grid table.
#include "Files/Function/Function_Motion_Planning.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Code/VM_With.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Motion_Grid.h"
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

}  // namespace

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
