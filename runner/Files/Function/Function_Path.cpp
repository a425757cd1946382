#include "Files/Function/Function_Path.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Path/Path_Class.h"
#include "Files/Tags/TagManager.h"

namespace {

constexpr uint32_t kPathRef = AssetRef(eAssetType_Path);

// The path of the argument, range-tested; null for a free slot.
CPath* PathArg(RValue* args, int index) { return Path_Data(ZubGetRef(args, index, kPathRef, Path_Number(), nullptr)); }

// A getter: its value, or the fallback for a free slot.
template <typename Get>
void Query(RValue& result, RValue* args, double fallback, Get get) {
    const CPath* path = PathArg(args, 0);
    SetResultReal(result, path != nullptr ? static_cast<double>(get(*path)) : fallback);
}

// An edit: done when the slot holds a path; no result.
template <typename Edit>
void Change(RValue* args, Edit edit) {
    if (CPath* path = PathArg(args, 0)) edit(*path);
}

}  // namespace

void F_PathExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, Path_Exists(ZubGetRef(args, 0, kPathRef, 0, nullptr, true, true)) ? 1.0 : 0.0);
}

void F_PathGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Path_Name(ZubGetRef(args, 0, kPathRef, 0, nullptr, true));
    SetResultString(result, name != nullptr ? name : "");
}

void F_PathGetLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [](const CPath& p) { return p.GetPathLength(); });
}

void F_PathGetKind(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [](const CPath& p) { return p.GetKind(); });
}

void F_PathGetClosed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, 0.0, [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}

void F_PathGetPrecision(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [](const CPath& p) { return p.GetPrecision(); });
}

void F_PathGetNumber(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [](const CPath& p) { return p.GetCount(); });
}

void F_PathGetPointX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.GetPoint(ZubGetInt32(args, 1)).x; });
}

void F_PathGetPointY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.GetPoint(ZubGetInt32(args, 1)).y; });
}

void F_PathGetPointSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.GetPoint(ZubGetInt32(args, 1)).speed; });
}

void F_PathGetX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.XPosition(ZubGetFloat(args, 1)); });
}

void F_PathGetY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.YPosition(ZubGetFloat(args, 1)); });
}

void F_PathGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, -1.0, [args](const CPath& p) { return p.Speed(ZubGetFloat(args, 1)); });
}

void F_PathSetKind(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.SetKind(ZubGetInt32(args, 1)); });
}

void F_PathSetClosed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.SetClosed(ZubGetBool(args, 1)); });
}

void F_PathSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.SetPrecision(ZubGetInt32(args, 1)); });
}

void F_PathAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetResultRef(result, kPathRef, Path_Add()); }

void F_PathDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    const int index = ZubGetRef(args, 0, kPathRef, Path_Number(), nullptr);
    if (!Path_Exists(index)) {
        ZubError("Trying to duplicate non-existing path.");
        return;
    }
    SetResultReal(result, Path_Duplicate(index));
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int target = ZubGetRef(args, 0, kPathRef, Path_Number(), nullptr);
    const int source = ZubGetRef(args, 1, kPathRef, Path_Number(), nullptr);
    if (!Path_Assign(target, source)) ZubError("Error assigning a path.");
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPath* target = PathArg(args, 0);
    const CPath* source = PathArg(args, 1);
    if (target == nullptr) {
        ZubError("Appending to non-existing path.");
        ZubError("Appending a non-existing path.");
        return;
    }
    target->Append(source);
}

void F_PathDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    if (!Path_Delete(ZubGetRef(args, 0, kPathRef, Path_Number(), nullptr))) {
        ZubError("Trying to delete non-existing path.");
        return;
    }
    SetResultReal(result, 1.0);
}

void F_PathAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.AddPoint(ZubGetFloat(args, 1), ZubGetFloat(args, 2), ZubGetFloat(args, 3)); });
}

void F_PathInsertPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) {
        p.InsertPoint(ZubGetInt32(args, 1), ZubGetFloat(args, 2), ZubGetFloat(args, 3), ZubGetFloat(args, 4));
    });
}

void F_PathChangePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) {
        p.ChangePoint(ZubGetInt32(args, 1), ZubGetFloat(args, 2), ZubGetFloat(args, 3), ZubGetFloat(args, 4));
    });
}

void F_PathDeletePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.DeletePoint(ZubGetInt32(args, 1)); });
}

void F_PathClearPoints(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [](CPath& p) { p.Clear(); });
}

void F_PathReverse(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [](CPath& p) { p.Reverse(); });
}

void F_PathMirror(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [](CPath& p) { p.Mirror(); });
}

void F_PathFlip(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [](CPath& p) { p.Flip(); });
}

void F_PathRotate(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.Rotate(ZubGetFloat(args, 1)); });
}

void F_PathRescale(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.Scale(ZubGetFloat(args, 1), ZubGetFloat(args, 2)); });
}

void F_PathShift(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Change(args, [args](CPath& p) { p.Shift(ZubGetFloat(args, 1), ZubGetFloat(args, 2)); });
}
