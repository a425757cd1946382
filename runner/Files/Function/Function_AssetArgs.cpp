#include "Files/Function/Function_AssetArgs.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"

int32_t AssetArgForgiving(const RValue* args, int index, int assetType) {
    const RValue& arg = args[index];
    switch (arg.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return ZubGetInt32(args, index);
    case VALUE_REF: return RefTag(arg) == AssetRef(assetType) ? arg.v32 : -1;
    default: return -1;
    }
}

int32_t AssetArgBounded(const RValue* args, int index, int assetType, int count) {
    return ZubGetRef(args, index, AssetRef(assetType), count, nullptr);
}

int32_t AssetArgUnbounded(const RValue* args, int index, int assetType) {
    return ZubGetRef(args, index, AssetRef(assetType), 0, nullptr, true);
}

void SetResultReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.val = value;
}

void SetResultBool(RValue& result, bool value) {
    FREE_RValue(&result);
    result.kind = VALUE_BOOL;
    result.val = value ? 1.0 : 0.0;
}

void SetResultRef(RValue& result, uint32_t tag, int32_t index) {
    FREE_RValue(&result);
    result.kind = VALUE_REF;
    result.v64 = static_cast<int64_t>(uint64_t{tag} << 32 | static_cast<uint32_t>(index));
}

void SetResultString(RValue& result, const char* text) {
    FREE_RValue(&result);
    ZubCreateString(&result, text);
}

void SetResultEmptyArray(RValue& result) {
    FREE_RValue(&result);
    CreateArray(&result, 0);
    result.pArray->m_Owner = g_CurrentArrayOwner;
}

void SetResultRefArray(RValue& result, uint32_t tag, const int32_t* indices, int count) {
    SetResultEmptyArray(result);
    for (int i = count - 1; i >= 0; --i) SetResultRef(*ARRAY_LVAL_RValue(&result, i), tag, indices[i]);
}

void AppendReal(RValue& array, double value) {
    RValue element{};
    element.kind = VALUE_REAL;
    element.val = value;
    AddRValueToArray(&array, &element);
}

void AppendRef(RValue& array, uint32_t tag, int32_t index) {
    RValue element{};
    SetResultRef(element, tag, index);
    AddRValueToArray(&array, &element);
}

void AppendString(RValue& array, const char* text) {
    RValue element{};
    ZubCreateString(&element, text);
    AddRValueToArray(&array, &element);
    FREE_RValue(&element);
}
