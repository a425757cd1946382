#include "Files/Function/Function_TimeLine.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_AssetArgs.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

constexpr uint32_t kTimelineRef = AssetRef(eAssetType_Timeline);

int TimelineIndex(RValue* args) { return ZubGetRef(args, 0, kTimelineRef, TimeLine_Number(), nullptr); }

CTimeLine* TimelineArg(RValue* args) { return TimeLine_Data(TimelineIndex(args)); }

}  // namespace

void F_TimelineExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, TimeLine_Exists(ZubGetRef(args, 0, kTimelineRef, 0, nullptr, true, true)) ? 1.0 : 0.0);
}

void F_TimelineGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultString(result, TimeLine_Name(ZubGetRef(args, 0, kTimelineRef, 0, nullptr, true)));
}

void F_TimelineAdd(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetResultRef(result, kTimelineRef, TimeLine_Add());
}

void F_TimelineDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultReal(result, 0.0);
    if (!TimeLine_Delete(TimelineIndex(args))) {
        ZubError("Trying to delete non-existing timeline.");
        return;
    }
    SetResultReal(result, 1.0);
}

void F_TimelineMomentClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CTimeLine* line = TimelineArg(args)) line->DeleteMoment(ZubGetInt32(args, 1));
}

void F_TimelineClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CTimeLine* line = TimelineArg(args)) line->Clear();
}

void F_TimelineMomentAddScript(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CTimeLine* line = TimelineArg(args);
    if (line == nullptr) return;
    const int step = ZubGetInt32(args, 1);
    const int script = args[2].Kind() == VALUE_OBJECT ? MethodGetIndex(&args[2]) : ZubGetInt32(args, 2);
    if (line->Find(step) < 0)
        line->AddMomentScript(step, script);
    else
        line->MakeMomentScript(step, script);
}

void F_TimelineSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CTimeLine* line = TimelineArg(args);
    SetResultReal(result, line != nullptr ? line->GetCount() : -1);
}

void F_TimelineMaxMoment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CTimeLine* line = TimelineArg(args);
    SetResultReal(result, line == nullptr ? -1 : line->GetStep(line->GetCount() - 1));
}
