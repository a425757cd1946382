#include "Files/Function/Function_Data_Structures_List.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Support/DS_List.h"

namespace {

// The list named by the argument; null (after the script error) when none.
CDS_List* ListArg(const RValue* args, int index) { return thelists.GetAs<CDS_List>(thelists.GetArg(args, index)); }

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetBool(RValue& result, bool value) {
    SetReal(result, value ? 1.0 : 0.0);
    result.kind = VALUE_BOOL;
}

void SetUndefined(RValue& result) {
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

// A copy of a stored entry without its marks.
void CopyEntry(RValue& result, const RValue* entry) {
    COPY_RValue(&result, entry);
    DS_ClearMarks(&result);
}

// Whether the entry at args[1] carries the mark; undefined outside the list.
void IsMarked(RValue& result, RValue* args, uint32_t mark) {
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    const RValue* entry = list->GetValue(ZubGetInt32(args, 1));
    if (entry == nullptr) {
        SetUndefined(result);
        return;
    }
    SetBool(result, (entry->kind & mark) != 0);
}

// Marks the entry at args[1]; the entry, or -1 outside the list.
void MarkAs(RValue& result, RValue* args, uint32_t mark) {
    SetReal(result, -1.0);
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    const int32_t position = ZubGetInt32(args, 1);
    if (list->MarkEntry(position, mark)) CopyEntry(result, list->GetValue(position));
}

}  // namespace

void F_DsListCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DS_MakeHandle(&result, REF_DS_LIST, DS_ListCreate());
}

void F_DsListDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_ListDestroy(ZubGetRef(args, 0, REF_DS_LIST, thelists.Used(), nullptr));
}

void F_DsListClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Clear();
}

void F_DsListCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* destination = ListArg(args, 0);
    const CDS_List* source = ListArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsListSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_List* list = ListArg(args, 0)) SetReal(result, list->Size());
}

void F_DsListEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_List* list = ListArg(args, 0)) SetReal(result, list->Empty() ? 1.0 : 0.0);
}

void F_DsListAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) return;
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

void F_DsListInsert(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Insert(ZubGetInt32(args, 1), &args[2]);
}

void F_DsListReplace(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Replace(ZubGetInt32(args, 1), &args[2]);
}

void F_DsListDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Delete(ZubGetInt32(args, 1));
}

void F_DsListFindIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (const CDS_List* list = ListArg(args, 0)) SetReal(result, list->Find(&args[1]));
}

void F_DsListFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    const RValue* entry = list->GetValue(ZubGetInt32(args, 1));
    if (entry != nullptr)
        CopyEntry(result, entry);
    else
        SetUndefined(result);
}

void F_DsListIsMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { IsMarked(result, args, DS_MARK_MAP); }

void F_DsListIsList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IsMarked(result, args, DS_MARK_LIST);
}

void F_DsListMarkAsList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MarkAs(result, args, DS_MARK_LIST);
}

void F_DsListMarkAsMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MarkAs(result, args, DS_MARK_MAP);
}

void F_DsListSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Sort(ZubGetBool(args, 1));
}

void F_DsListShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Shuffle();
}

void F_DsListWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    char* text = list->WriteToString();
    ZubCreateString(&result, text);
    ZubFree(text);
}

void F_DsListRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    const bool legacy = argc == 3 && ZubGetInt32(args, 2) > 0;
    const char* text = ZubGetString(args, 1);
    if (text != nullptr) list->ReadFromString(text, legacy);
}

void F_DsListSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t handle = thelists.GetArg(args, 0);
    CDS_List* list = thelists.GetAs<CDS_List>(handle);
    if (list == nullptr) return;
    const int32_t position = ZubGetInt32(args, 1);
    if (position < 0) {
        ZubWarning("LIST %d index is negative (%d)\n", handle, position);
        return;
    }
    list->Set(position, &args[2], nullptr);
}

void F_DsListSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = ListArg(args, 0)) list->Set(ZubGetInt32(args, 1), &args[2], &result);
}

void F_DsListSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    list->Set(ZubGetInt32(args, 1), &args[2], nullptr);
    COPY_RValue(&result, &args[2]);
}
