#include "Files/Function/Function_Data_Structures_Map.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"

namespace {

// The map named by the argument; null (after the script error) when none.
CDS_Map* MapArg(const RValue* args, int index) { return themaps.GetAs<CDS_Map>(themaps.GetArg(args, index)); }

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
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

// A copy of a stored key or value without its marks; undefined for none.
void ReturnStored(RValue& result, const RValue* stored) {
    if (stored == nullptr) {
        SetUndefined(result);
        return;
    }
    COPY_RValue(&result, stored);
    DS_ClearMarks(&result);
}

const RValue* KeyOf(const MapStore* store) { return store != nullptr ? &store->k : nullptr; }

// The handle argument with a nested mark in place of its top four bits.
RValue MarkedHandle(const RValue& handle, uint32_t mark) {
    RValue marked = handle;
    marked.kind &= 0x0FFFFFFFu;
    DS_SetMark(&marked, mark);
    return marked;
}

// ds_map_add_list / ds_map_add_map: args[2] must name a live container.
void AddMarked(RValue& result, RValue* args, const CDS_Table& nested, uint32_t mark) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    nested.GetArg(args, 2);
    const RValue marked = MarkedHandle(args[2], mark);
    SetReal(result, map->Add(&args[1], &marked) ? 1.0 : 0.0);
}

// ds_map_replace_list / ds_map_replace_map once the nested index passed.
void ReplaceMarked(RValue& result, CDS_Map* map, RValue* args, uint32_t mark) {
    const RValue marked = MarkedHandle(args[2], mark);
    SetReal(result, map->Replace(&args[1], &marked) ? 1.0 : 0.0);
}

// Makes room in the array for `extra` more elements (added slots read 0).
void Reserve(RefDynamicArrayOfRValue* array, int32_t extra) {
    const int64_t needed = static_cast<int64_t>(array->length) + extra;
    if (needed <= array->capacity) return;
    MemoryManager::SetLength(reinterpret_cast<void**>(&array->m_Array), sizeof(RValue) * static_cast<size_t>(needed),
                             "Files/Function/Function_Data_Structures", __LINE__);
    array->capacity = static_cast<int32_t>(needed);
}

// The array the keys or values go to: the given one (appended to) or new.
bool TargetArray(RValue& result, int argc, RValue* args) {
    if (argc > 1 && args[1].Kind() != VALUE_ARRAY) {
        ZubError("expected array got %s\n", KindName(&args[1]));
        return false;
    }
    if (argc > 1 && args[1].pArray != nullptr) {
        COPY_RValue(&result, &args[1]);
        return true;
    }
    SetUndefined(result);
    result.pArray = ARRAY_RefAlloc();
    result.kind = VALUE_ARRAY;
    return true;
}

// ds_map_is_map / ds_map_is_list: undefined for an absent key.
void IsMarked(RValue& result, RValue* args, uint32_t mark) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    const MapStore* store = map->Find(&args[1]);
    if (store == nullptr) {
        SetUndefined(result);
        return;
    }
    SetBool(result, (store->v.kind & mark) != 0);
}

void MapToArray(RValue& result, int argc, RValue* args, bool keys) {
    DS_AutoMutex lock;
    SetUndefined(result);
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr || !TargetArray(result, argc, args)) return;
    RefDynamicArrayOfRValue* array = result.pArray;
    Reserve(array, map->Size());
    for (CDS_Map::Node* node = map->FirstNode(); node != nullptr; node = map->NextNode(node))
        AddRValueToArray(array, keys ? &node->m_pObj->k : &node->m_pObj->v);
}

}  // namespace

bool ZubKez_ds_map_add(int32_t index, const RValue* key, const RValue* value) {
    DS_AutoMutex lock;
    CDS_Map* map = themaps.GetAs<CDS_Map>(index);
    if (map == nullptr) {
        ZubError("Data structure with index %d, does not exist", index);
        return false;
    }
    return map->Add(key, value);
}

void F_DsMapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = argc == 1 ? new CDS_Map(ZubGetInt32(args, 0)) : new CDS_Map();
    DS_MakeHandle(&result, REF_DS_MAP, DS_MapCreate(map));
}

void F_DsMapDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    const int32_t index = ZubGetRef(args, 0, REF_DS_MAP, themaps.Used(), nullptr);
    if (themaps.IsValid(index)) {
        themaps.Destroy(index);
        return;
    }
    if (index >= 0 && index < themaps.Used())
        ZubWarning("ds_map_destroy::Attempting to destroy a dsmap that is already null at index %d\n", index);
}

void F_DsMapClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) map->Clear();
}

void F_DsMapCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* destination = MapArg(args, 0);
    CDS_Map* source = MapArg(args, 1);
    if (destination != nullptr && source != nullptr) destination->Assign(source);
}

void F_DsMapSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (const CDS_Map* map = MapArg(args, 0)) SetReal(result, map->Size());
}

void F_DsMapEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (const CDS_Map* map = MapArg(args, 0)) SetReal(result, map->Empty() ? 1.0 : 0.0);
}

void F_DsMapAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    const int32_t index = themaps.GetArg(args, 0);
    CDS_Map* map = themaps.GetAs<CDS_Map>(index);
    if (map == nullptr) {
        ZubError("Data structure with index %d, does not exist", index);
        return;
    }
    SetReal(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_DsMapSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2], nullptr);
}

void F_DsMapSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    map->Set(&args[1], &args[2], nullptr);
    COPY_RValue(&result, &args[2]);
}

void F_DsMapSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    map->Set(&args[1], &args[2], &result);
    DS_ClearMarks(&result);
}

void F_DsMapAddList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    AddMarked(result, args, thelists, DS_MARK_LIST);
}

void F_DsMapAddMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    AddMarked(result, args, themaps, DS_MARK_MAP);
}

void F_DsMapReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) SetReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_DsMapReplaceList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    if (!thelists.IsValid(ZubGetInt32(args, 2))) {
        ZubError("Invalid list index for value");
        return;
    }
    ReplaceMarked(result, map, args, DS_MARK_LIST);
}

void F_DsMapReplaceMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    const int32_t own = themaps.GetArg(args, 0);
    CDS_Map* map = themaps.GetAs<CDS_Map>(own);
    if (map == nullptr) return;
    const int32_t nested = ZubGetInt32(args, 2);
    if (nested == own) {
        ZubError("Unable to use same map for replace");
        return;
    }
    if (!themaps.IsValid(nested)) {
        ZubError("Invalid map index for value");
        return;
    }
    ReplaceMarked(result, map, args, DS_MARK_MAP);
}

void F_DsMapDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) map->Delete(&args[1]);
}

void F_DsMapExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) SetReal(result, map->Exists(&args[1]) ? 1.0 : 0.0);
}

void F_DsMapKeysToArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    MapToArray(result, argc, args, true);
}

void F_DsMapValuesToArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    MapToArray(result, argc, args, false);
}

void F_DsMapFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    const MapStore* store = map->Find(&args[1]);
    ReturnStored(result, store != nullptr ? &store->v : nullptr);
}

void F_DsMapIsMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { IsMarked(result, args, DS_MARK_MAP); }

void F_DsMapIsList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IsMarked(result, args, DS_MARK_LIST);
}

void F_DsMapFindPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (const CDS_Map* map = MapArg(args, 0)) ReturnStored(result, KeyOf(map->FindPrevious(&args[1])));
}

void F_DsMapFindNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (CDS_Map* map = MapArg(args, 0)) ReturnStored(result, KeyOf(map->FindNext(&args[1])));
}

void F_DsMapFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (const CDS_Map* map = MapArg(args, 0)) ReturnStored(result, KeyOf(map->FindFirst()));
}

void F_DsMapFindLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    if (const CDS_Map* map = MapArg(args, 0)) ReturnStored(result, KeyOf(map->FindLast()));
}

void F_DsMapWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DS_AutoMutex lock;
    const CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    char* text = map->WriteToString();
    ZubCreateString(&result, text);
    ZubFree(text);
}

void F_DsMapRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    DS_AutoMutex lock;
    CDS_Map* map = MapArg(args, 0);
    if (map == nullptr) return;
    const bool legacy = argc == 3 && ZubGetInt32(args, 2) > 0;
    map->ReadFromString(ZubGetString(args, 1), legacy);
}
