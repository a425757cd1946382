#include "Files/Function/Function_Data_Structures_Priority.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Support/DS_Priority.h"

using Function_Data_Structures::theprio;

namespace {

// The queue named by the argument; null (after the script error) when none.
CDS_Priority* PriorityArg(const RValue* args, int index) {
    return theprio.GetAs<CDS_Priority>(theprio.GetArg(args, index));
}

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void CopyOrUndefined(RValue& result, const RValue* entry) {
    if (entry != nullptr) {
        COPY_RValue(&result, entry);
        return;
    }
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

}  // namespace

void F_DsPriorityCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DS_MakeHandle(&result, REF_DS_PRIORITY, theprio.Add(new CDS_Priority()));
}

void F_DsPriorityDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { theprio.Destroy(theprio.GetArg(args, 0)); }

void F_DsPriorityClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Clear();
}

void F_DsPriorityCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Priority* destination = PriorityArg(args, 0);
    const CDS_Priority* source = PriorityArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsPrioritySize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Priority* queue = PriorityArg(args, 0)) SetReal(result, queue->Size());
}

void F_DsPriorityEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Priority* queue = PriorityArg(args, 0)) SetReal(result, queue->Empty() ? 1.0 : 0.0);
}

void F_DsPriorityAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Add(&args[1], &args[2]);
}

void F_DsPriorityChangePriority(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Change(&args[1], &args[2]);
}

void F_DsPriorityFindPriority(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Priority* queue = PriorityArg(args, 0)) CopyOrUndefined(result, queue->Find(&args[1]));
}

void F_DsPriorityDeleteValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Delete(&args[1]);
}

void F_DsPriorityDeleteMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->DeleteMin(&result);
}

void F_DsPriorityFindMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Priority* queue = PriorityArg(args, 0)) CopyOrUndefined(result, queue->FindMin());
}

void F_DsPriorityDeleteMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (CDS_Priority* queue = PriorityArg(args, 0)) queue->DeleteMax(&result);
}

void F_DsPriorityFindMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_Priority* queue = PriorityArg(args, 0)) CopyOrUndefined(result, queue->FindMax());
}

void F_DsPriorityWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CDS_Priority* queue = PriorityArg(args, 0);
    if (queue == nullptr) return;
    char* text = queue->WriteToString();
    ZubCreateString(&result, text);
    ZubFree(text);
}

void F_DsPriorityRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Priority* queue = PriorityArg(args, 0);
    if (queue == nullptr) return;
    const bool legacy = argc > 2 && ZubGetBool(args, 2);
    if (const char* text = ZubGetString(args, 1)) queue->ReadFromString(text, legacy);
}
