#include "Files/Function/Function_Array.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Random.h"
#include "Files/Instance/Instance_Class.h"
#include "Platform/MemoryManager.h"

bool g_fDoWallpaper = false;

namespace {

std::vector<ArraySortData> g_arraySortData;

constexpr const char* kFunctionMath = "Files/Function/Function_Math";

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void SetReal(RValue& value, double number) {
    value.val = number;
    value.flags = 0;
    value.kind = VALUE_REAL;
}

void SetBool(RValue& value, bool truth) {
    value.val = truth ? 1.0 : 0.0;
    value.flags = 0;
    value.kind = VALUE_BOOL;
}


// Makes the result a new empty array owned by the running code.
RefDynamicArrayOfRValue* NewArray(RValue& result) {
    RefDynamicArrayOfRValue* array = ARRAY_RefAlloc();
    array->m_Owner = g_CurrentArrayOwner;
    result.pArray = array;
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    return array;
}

// The direct element store: grows the array, never copies it.
void Store(RefDynamicArrayOfRValue* array, int index, const RValue* value) {
    RValue wrapper{};
    wrapper.pArray = array;
    wrapper.kind = VALUE_ARRAY;
    SET_RValue_Array(&wrapper, const_cast<RValue*>(value), nullptr, index);
}

void StoreReal(RefDynamicArrayOfRValue* array, int index, double number) {
    RValue value{};
    SetReal(value, number);
    Store(array, index, &value);
}

// Sizes a new array once up front.
void Presize(RefDynamicArrayOfRValue* array, int count) {
    if (count > 0) StoreReal(array, count - 1, 0.0);
}

void Release(RValue* value) {
    FREE_RValue(value);
    SetUndefined(value);
}

int Length(const RefDynamicArrayOfRValue* array) { return array != nullptr ? array->length : 0; }

bool Same(const RValue* a, const RValue* b) { return ZubCompareVal(a, b, g_KezMathEpsilon, false) == 0; }

// Reads args[index] as an array (its record may be null); false when the
// reader refused it.
bool ReadArrayArg(const RValue* args, int index, bool mutableArray, RefDynamicArrayOfRValue** array) {
    *array = ZubGetArray(args, index, mutableArray);
    if (args[index].Kind() != VALUE_ARRAY) return false;
    return !mutableArray || *array != nullptr || args[index].pArray == nullptr;
}

// Reads the offset and length at args[first] and args[first + 1]; false
// (after the bounds warning) when the offset lies outside the array.
bool ReadRange(const char* name, int length, int argc, RValue* args, int first, ArrayRange* range) {
    const double offset = argc > first ? ZubGetReal(args, first) : 0.0;
    const double count = argc > first + 1 ? ZubGetReal(args, first + 1) : static_cast<double>(length);
    if (offset != 0.0 && (offset < -length || offset >= length)) {
        ZubWarning("%s :: index is not within the array bounds.\n", name);
        return false;
    }
    *range = computeIterationValues(length, offset, count);
    return true;
}

// Array position of the k-th visited element.
int At(const ArrayRange& range, int k) { return range.start + k * range.step; }

// Lowest array position covered by the range.
int Lowest(const ArrayRange& range) { return range.step > 0 ? range.start : range.start - range.count + 1; }

// Calls the callback with a counted copy of element index and the index.
void CallOnElement(CInstance* self, CInstance* other, RValue* method, RefDynamicArrayOfRValue* array, int index,
                   RValue* out) {
    RValue args[2];
    SetUndefined(&args[0]);
    COPY_RValue(&args[0], &array->m_Array[index]);
    SetReal(args[1], index);
    SetUndefined(out);
    CALL_RValue(self, other, out, method, 2, args);
    FREE_RValue(&args[0]);
}

bool CallPredicate(CInstance* self, CInstance* other, RValue* method, RefDynamicArrayOfRValue* array, int index) {
    RValue out;
    CallOnElement(self, other, method, array, index, &out);
    const bool truth = BOOL_RValue(&out);
    FREE_RValue(&out);
    return truth;
}

// The array and callback of a callback built-in with its range; false when
// any of them fails.
struct CallbackArgs {
    RefDynamicArrayOfRValue* array;
    RValue* method;
    ArrayRange range;
};

bool ReadCallbackArgs(const char* name, bool mutableArray, CInstance* self, CInstance* other, int argc,
                      RValue* args, int rangeFirst, CallbackArgs* out) {
    if (!ReadArrayArg(args, 0, mutableArray, &out->array)) return false;
    out->method = ZubGetMethod(args, 1, self, other);
    if (out->method == nullptr) return false;
    return ReadRange(name, Length(out->array), argc, args, rangeFirst, &out->range);
}

bool ReadArrayRange(const char* name, bool mutableArray, int argc, RValue* args, int rangeFirst,
                    RefDynamicArrayOfRValue** array, ArrayRange* range) {
    if (!ReadArrayArg(args, 0, mutableArray, array)) return false;
    return ReadRange(name, Length(*array), argc, args, rangeFirst, range);
}

// Index of the first visited element equal to value, else -1.
int FindEqual(RefDynamicArrayOfRValue* array, const ArrayRange& range, const RValue* value) {
    for (int k = 0; k < range.count; ++k)
        if (Same(&array->m_Array[At(range, k)], value)) return At(range, k);
    return -1;
}

// Index of the first element whose callback answers `wanted`, else -1.
int FindByCallback(CInstance* self, CInstance* other, const CallbackArgs& call, bool wanted) {
    for (int k = 0; k < call.range.count; ++k) {
        const int index = At(call.range, k);
        if (CallPredicate(self, other, call.method, call.array, index) == wanted) return index;
    }
    return -1;
}

void Swap(RefDynamicArrayOfRValue* array, int i, int j) { std::swap(array->m_Array[i], array->m_Array[j]); }

void ShuffleSpan(RValue* elements, int count) {
    if (count < 1) return;
    for (int n = std::max(8 * count, 1); n > 0; --n) {
        const int i = ZubRandom(count);
        const int j = ZubRandom(count);
        std::swap(elements[i], elements[j]);
    }
}

// Appends a copy of the value.
void Append(RefDynamicArrayOfRValue* result, const RValue* value) { Store(result, result->length, value); }

// Reads arguments first .. argc-1 as arrays; false after the first failure.
bool ReadArrays(int argc, RValue* args, std::vector<RefDynamicArrayOfRValue*>* arrays) {
    for (int i = 0; i < argc; ++i) {
        RefDynamicArrayOfRValue* array;
        if (!ReadArrayArg(args, i, false, &array)) return false;
        arrays->push_back(array);
    }
    return true;
}

bool NeedTwoArrays(const char* name, int argc) {
    if (argc >= 2) return true;
    ZubError("%s :: needs at least 2 arguments to operate on", name);
    return false;
}

}  // namespace

// ---------------------------------------------------------------- shared rules

ArrayRange computeIterationValues(int length, double offset, double count) {
    ArrayRange range{0, length, 1};
    if (length == 0) return range;
    const double clamped = offset >= 0 ? std::min(offset, static_cast<double>(length - 1))
                                       : std::max(length + offset, 0.0);
    range.start = std::isnan(clamped) ? 0 : static_cast<int>(clamped);
    if (std::isnan(count) || count >= 0) {
        const double limit = static_cast<double>(length - range.start);
        range.count = std::isnan(count) ? 0 : static_cast<int>(std::min(count, limit));
        range.step = 1;
    } else {
        range.count = static_cast<int>(std::min(-count, static_cast<double>(range.start + 1)));
        range.step = -1;
    }
    return range;
}

int ArrayEquals(RefDynamicArrayOfRValue* a, RefDynamicArrayOfRValue* b) {
    const int lengthA = Length(a);
    const int lengthB = Length(b);
    if (lengthA != lengthB) return lengthB - lengthA;
    for (int i = 0; i < lengthA; ++i) {
        const RValue* x = &a->m_Array[i];
        const RValue* y = &b->m_Array[i];
        int difference;
        if (x->kind == VALUE_ARRAY && y->kind == VALUE_ARRAY)
            difference = ArrayEquals(x->pArray, y->pArray);
        else
            difference = ZubCompareVal(y, x, g_KezMathEpsilon, false);
        if (difference != 0) return difference;
    }
    return 0;
}

void ResizeArray(RefDynamicArrayOfRValue* array, int length) {
    length = std::max(length, 0);
    for (int i = length; i < array->length; ++i) Release(&array->m_Array[i]);
    if (length == array->length) return;
    if (length > array->capacity) {
        MemoryManager::SetLength(reinterpret_cast<void**>(&array->m_Array),
                                 sizeof(RValue) * static_cast<size_t>(length), kFunctionMath, 1);
        array->capacity = length;
    }
    // Spare slots may hold left-overs of pop and shift; added ones read as 0.
    for (int i = array->length; i < length; ++i) SetReal(array->m_Array[i], 0.0);
    array->length = length;
}

int cmp_ascending(const void* a, const void* b) {
    return ZubCompareVal(static_cast<const RValue*>(a), static_cast<const RValue*>(b), g_KezMathEpsilon, false);
}

int cmp_descending(const void* a, const void* b) { return -cmp_ascending(a, b); }

int cmp_userfunc(const void* a, const void* b) {
    const ArraySortData& data = g_arraySortData.back();
    ZubRValue first(*static_cast<const ZubRValue*>(a));
    ZubRValue second(*static_cast<const ZubRValue*>(b));
    ZubRValue* args[2] = {&first, &second};
    ZubRValue result;
    SetUndefined(&result);
    ZubKez_CallMethod(data.self, data.other, result, 2, *data.method, args);
    return INT32_RValue(&result);
}

// ---------------------------------------------------------------- construction and structure

void F_ArrayCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* array = NewArray(result);
    if (argc < 1) return;
    const int count = ZubGetInt32(args, 0);
    if (count <= 0) return;
    if (argc < 2) {
        Presize(array, count);
        return;
    }
    for (int i = count - 1; i >= 0; --i) Store(array, i, &args[1]);
}

void F_ArrayCreateExt(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    RValue* method = ZubGetMethod(args, 1, self, other);
    if (method == nullptr) return;
    const int count = ZubGetInt32(args, 0);
    RefDynamicArrayOfRValue* array = NewArray(result);
    if (count < 1) return;
    RValue unset{};
    unset.kind = VALUE_UNSET;
    Store(array, count - 1, &unset);
    for (int i = 0; i < count; ++i) {
        RValue index;
        SetReal(index, i);
        RValue out;
        SetUndefined(&out);
        CALL_RValue(self, other, &out, method, 1, &index);
        Store(array, i, &out);
        FREE_RValue(&out);
    }
}

void F_ArrayCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 5) {
        ZubError("array_copy :: takes 5 arguments");
        return;
    }
    RefDynamicArrayOfRValue* dest = ZubGetArray(args, 0, true);
    if (dest == nullptr) return;
    double destIndex = ZubGetReal(args, 1);
    RefDynamicArrayOfRValue* src = ZubGetArray(args, 2);
    if (src == nullptr) return;
    const ArrayRange range = computeIterationValues(src->length, ZubGetReal(args, 3), ZubGetReal(args, 4));
    if (src->length == 0 || range.count == 0) return;
    if (destIndex < 0) destIndex = std::max(destIndex + dest->length, 0.0);
    std::vector<RValue> values(static_cast<size_t>(range.count));
    for (int k = 0; k < range.count; ++k) {
        SetUndefined(&values[k]);
        COPY_RValue(&values[k], &src->m_Array[At(range, k)]);
    }
    for (int k = range.count - 1; k >= 0; --k) {
        Store(dest, static_cast<int>(destIndex + k), &values[k]);
        FREE_RValue(&values[k]);
    }
}

void F_ArrayResize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr) return;
    ResizeArray(array, ZubGetInt32(args, 1));
}

void F_ArrayPush(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr) return;
    array->m_flags |= ARRAY_FLAG_GROW_BY_HALF;
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = array->m_Owner;
    const int length = array->length;
    for (int i = argc - 1; i >= 1; --i) Store(array, length + i - 1, &args[i]);
    g_CurrentArrayOwner = savedOwner;
}

void F_ArrayPop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr || array->length == 0) return;
    RValue* last = &array->m_Array[array->length - 1];
    COPY_RValue(&result, last);
    Release(last);
    --array->length;
}

void F_ArrayShift(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr || array->length == 0) return;
    COPY_RValue(&result, &array->m_Array[0]);
    FREE_RValue(&array->m_Array[0]);
    std::move(array->m_Array + 1, array->m_Array + array->length, array->m_Array);
    RValue* vacated = &array->m_Array[array->length - 1];
    vacated->v64 = 0;
    vacated->flags = 0;
    vacated->kind = VALUE_UNSET;
    --array->length;
}

void F_ArrayInsert(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 3) {
        ZubError("array_insert :: takes at least 3 arguments.");
        return;
    }
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr) return;
    const int length = array->length;
    const int count = argc - 2;
    int index = std::max(ZubGetInt32(args, 1), -length);
    if (index < 0) index += length;
    if (index < length) {
        const int grown = length + count;
        if (grown > array->capacity) {
            int capacity = grown;
            if ((array->m_flags & ARRAY_FLAG_GROW_BY_HALF) != 0)
                capacity = std::max(grown, static_cast<int>(static_cast<int64_t>(array->capacity) * 3 / 2));
            MemoryManager::SetLength(reinterpret_cast<void**>(&array->m_Array),
                                     sizeof(RValue) * static_cast<size_t>(capacity), kFunctionMath, 2);
            array->capacity = capacity;
        }
        array->length = grown;
        std::move_backward(array->m_Array + index, array->m_Array + length, array->m_Array + grown);
        for (int i = index; i < index + count; ++i) SetReal(array->m_Array[i], 0.0);
    }
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = array->m_Owner;
    for (int i = count - 1; i >= 0; --i) Store(array, index + i, &args[2 + i]);
    g_CurrentArrayOwner = savedOwner;
}

void F_ArrayDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 3) {
        ZubError("array_delete :: takes 3 arguments.");
        return;
    }
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr) return;
    const int length = array->length;
    const double offset = ZubGetReal(args, 1);
    if (offset < -length || offset >= length) {
        ZubWarning("array_delete :: index is not within the array bounds.\n");
        return;
    }
    const ArrayRange range = computeIterationValues(length, offset, ZubGetReal(args, 2));
    const int first = Lowest(range);
    const int count = range.count;
    if (count <= 0) return;
    for (int i = first; i < first + count; ++i) Release(&array->m_Array[i]);
    std::move(array->m_Array + first + count, array->m_Array + length, array->m_Array + first);
    for (int i = length - count; i < length; ++i) SetReal(array->m_Array[i], 0.0);
    array->length = length - count;
}

void F_ArrayFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0);
    if (Length(array) >= 1) COPY_RValue(&result, &array->m_Array[0]);
}

void F_ArrayLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0);
    if (Length(array) >= 1) COPY_RValue(&result, &array->m_Array[array->length - 1]);
}

void F_ArrayEquals(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 2) ZubError("array_equals :: takes 2 arguments");
    RefDynamicArrayOfRValue* a = ZubGetArray(args, 0);
    if (args[0].Kind() != VALUE_ARRAY) return;
    RefDynamicArrayOfRValue* b = ZubGetArray(args, 1);
    if (args[1].Kind() != VALUE_ARRAY) return;
    SetBool(result, ArrayEquals(a, b) == 0);
}

void F_ArrayConcat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!NeedTwoArrays("array_concat", argc)) return;
    RefDynamicArrayOfRValue* out = NewArray(result);
    std::vector<RefDynamicArrayOfRValue*> arrays;
    if (!ReadArrays(argc, args, &arrays)) return;
    int total = 0;
    for (const RefDynamicArrayOfRValue* array : arrays) total += Length(array);
    for (int a = argc - 1; a >= 0; --a) {
        total -= Length(arrays[a]);
        for (int i = Length(arrays[a]) - 1; i >= 0; --i) Store(out, total + i, &arrays[a]->m_Array[i]);
    }
}

void F_ArrayUnion(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!NeedTwoArrays("array_union", argc)) return;
    RefDynamicArrayOfRValue* out = NewArray(result);
    std::unordered_set<uint64_t> seen;
    for (int a = 0; a < argc; ++a) {
        RefDynamicArrayOfRValue* array = ZubGetArray(args, a);
        if (args[a].Kind() != VALUE_ARRAY) return;
        for (int i = 0; i < Length(array); ++i)
            if (seen.insert(HASH_RValue64(&array->m_Array[i])).second) Append(out, &array->m_Array[i]);
    }
}

void F_ArrayIntersection(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!NeedTwoArrays("array_intersection", argc)) return;
    RefDynamicArrayOfRValue* out = NewArray(result);
    std::vector<RefDynamicArrayOfRValue*> arrays;
    if (!ReadArrays(argc, args, &arrays)) return;
    std::unordered_map<uint64_t, int> counters;
    int shortest = Length(arrays[1]);
    for (int a = 1; a < argc; ++a) {
        shortest = std::min(shortest, Length(arrays[a]));
        for (int i = 0; i < Length(arrays[a]); ++i) {
            const uint64_t hash = HASH_RValue64(&arrays[a]->m_Array[i]);
            if (a == 1) {
                counters[hash] = 1;
                continue;
            }
            auto found = counters.find(hash);
            if (found != counters.end() && found->second == a - 1) found->second = a;
        }
    }
    Presize(out, std::min(shortest, Length(arrays[0])) + 1);
    int kept = 0;
    for (int i = 0; i < Length(arrays[0]); ++i) {
        auto found = counters.find(HASH_RValue64(&arrays[0]->m_Array[i]));
        if (found == counters.end() || found->second != argc - 1) continue;
        Store(out, kept++, &arrays[0]->m_Array[i]);
        found->second = -1;
    }
    ResizeArray(out, kept);
}

// ---------------------------------------------------------------- search

void F_ArrayGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_get_index", false, argc, args, 2, &array, &range)) return;
    SetReal(result, FindEqual(array, range, &args[1]));
}

void F_ArrayContains(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetBool(result, false);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_contains", false, argc, args, 2, &array, &range)) return;
    SetBool(result, FindEqual(array, range, &args[1]) >= 0);
}

void F_ArrayContainsExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetBool(result, false);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_contains_ext", false, argc, args, 3, &array, &range)) return;
    RefDynamicArrayOfRValue* values = ZubGetArray(args, 1);
    if (args[1].Kind() != VALUE_ARRAY) return;
    const bool all = argc > 2 && ZubGetBool(args, 2);
    const int wanted = Length(values);
    if (wanted == 0) {
        SetBool(result, true);
        return;
    }
    for (int v = 0; v < wanted; ++v) {
        const bool found = FindEqual(array, range, &values->m_Array[v]) >= 0;
        if (found && !all) {
            SetBool(result, true);
            return;
        }
        if (!found && all) return;
    }
    SetBool(result, all);
}

// ---------------------------------------------------------------- callbacks

void F_ArrayFindIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetReal(result, -1.0);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_find_index", false, self, other, argc, args, 2, &call)) return;
    SetReal(result, FindByCallback(self, other, call, true));
}

void F_ArrayAny(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetBool(result, false);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_any", false, self, other, argc, args, 2, &call)) return;
    SetBool(result, FindByCallback(self, other, call, true) >= 0);
}

void F_ArrayAll(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetBool(result, true);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_all", false, self, other, argc, args, 2, &call)) return;
    SetBool(result, FindByCallback(self, other, call, false) < 0);
}

void F_ArrayForEach(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
    CallbackArgs call;
    if (!ReadCallbackArgs("array_for_each", false, self, other, argc, args, 2, &call)) return;
    for (int k = 0; k < call.range.count; ++k) {
        RValue out;
        CallOnElement(self, other, call.method, call.array, At(call.range, k), &out);
        FREE_RValue(&out);
    }
}

void F_ArrayReduce(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0);
    if (args[0].Kind() != VALUE_ARRAY) return;
    RValue* method = ZubGetMethod(args, 1, self, other);
    if (method == nullptr) return;
    const int length = Length(array);
    const double offset = argc > 3 ? ZubGetReal(args, 3) : 0.0;
    const double count = argc > 4 ? ZubGetReal(args, 4) : static_cast<double>(length);
    if (offset != 0.0 && (offset < -length || offset >= length)) {
        ZubPrintf("array_reduce :: index is not within the array bounds.\n");
        return;
    }
    const ArrayRange range = computeIterationValues(length, offset, count);
    const bool hasInitial = argc >= 3;
    if (length == 0 || range.count == 0) {
        if (!hasInitial)
            ZubError("array_reduce :: called with both empty array and no initial value");
        else
            COPY_RValue(&result, &args[2]);
        return;
    }
    RValue accumulator;
    SetUndefined(&accumulator);
    COPY_RValue(&accumulator, hasInitial ? &args[2] : &array->m_Array[range.start]);
    for (int k = hasInitial ? 0 : 1; k < range.count; ++k) {
        const int index = At(range, k);
        RValue callArgs[3];
        callArgs[0] = accumulator;
        SetUndefined(&callArgs[1]);
        COPY_RValue(&callArgs[1], &array->m_Array[index]);
        SetReal(callArgs[2], index);
        RValue out;
        SetUndefined(&out);
        CALL_RValue(self, other, &out, method, 3, callArgs);
        FREE_RValue(&callArgs[1]);
        FREE_RValue(&accumulator);
        accumulator = out;
    }
    COPY_RValue(&result, &accumulator);
    FREE_RValue(&accumulator);
}

void F_ArrayFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_filter", false, self, other, argc, args, 2, &call)) return;
    Presize(out, call.range.count);
    int kept = 0;
    for (int k = 0; k < call.range.count; ++k) {
        const int index = At(call.range, k);
        if (CallPredicate(self, other, call.method, call.array, index)) Store(out, kept++, &call.array->m_Array[index]);
    }
    ResizeArray(out, kept);
}

void F_ArrayFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetReal(result, 0.0);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_filter_ext", true, self, other, argc, args, 2, &call)) return;
    int kept = 0;
    for (int k = 0; k < call.range.count; ++k) {
        const int index = At(call.range, k);
        if (!CallPredicate(self, other, call.method, call.array, index)) continue;
        const int target = At(call.range, kept++);
        if (target != index) COPY_RValue(&call.array->m_Array[target], &call.array->m_Array[index]);
    }
    SetReal(result, kept);
}

void F_ArrayMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    if (argc < 2) {
        ZubError("array_map : requires at least 2 arguments");
        return;
    }
    CallbackArgs call;
    if (!ReadCallbackArgs("array_map", false, self, other, argc, args, 2, &call)) return;
    Presize(out, call.range.count);
    for (int k = 0; k < call.range.count; ++k) {
        RValue mapped;
        CallOnElement(self, other, call.method, call.array, At(call.range, k), &mapped);
        Store(out, k, &mapped);
        FREE_RValue(&mapped);
    }
}

void F_ArrayMapExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    SetReal(result, 0.0);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_map_ext", true, self, other, argc, args, 2, &call)) return;
    for (int k = 0; k < call.range.count; ++k) {
        const int index = At(call.range, k);
        RValue mapped;
        CallOnElement(self, other, call.method, call.array, index, &mapped);
        Store(call.array, index, &mapped);
        FREE_RValue(&mapped);
    }
    SetReal(result, call.range.count);
}

void F_ArrayCopyWhile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    CallbackArgs call;
    if (!ReadCallbackArgs("array_copy_while", false, self, other, argc, args, 2, &call)) return;
    StoreReal(out, call.range.count, 0.0);
    int copied = 0;
    for (int k = 0; k < call.range.count; ++k) {
        const int index = At(call.range, k);
        if (!CallPredicate(self, other, call.method, call.array, index)) break;
        Store(out, copied++, &call.array->m_Array[index]);
    }
    ResizeArray(out, copied);
}

// ---------------------------------------------------------------- order

void F_ArraySort(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    RefDynamicArrayOfRValue* array = ZubGetArray(args, 0, true);
    if (array == nullptr) return;
    if (args[1].kind == VALUE_BOOL) {
        std::qsort(array->m_Array, static_cast<size_t>(array->length), sizeof(RValue),
                   args[1].val > 0.5 ? cmp_ascending : cmp_descending);
        return;
    }
    RValue* method = ZubGetMethod(args, 1, self, other);
    if (method == nullptr) return;
    g_arraySortData.push_back(ArraySortData{method, self, other});
    std::qsort(array->m_Array, static_cast<size_t>(array->length), sizeof(RValue), cmp_userfunc);
    g_arraySortData.pop_back();
}

void F_ArrayShuffle(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_shuffle", false, argc, args, 1, &array, &range)) return;
    const int first = Lowest(range);
    for (int i = range.count - 1; i >= 0; --i) Store(out, i, &array->m_Array[first + i]);
    ShuffleSpan(out->m_Array, range.count);
}

void F_ArrayShuffleExt(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_shuffle_ext", true, argc, args, 1, &array, &range)) return;
    if (range.count > 0) ShuffleSpan(array->m_Array + Lowest(range), range.count);
}

void F_ArrayReverse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_reverse", false, argc, args, 1, &array, &range)) return;
    Presize(out, range.count);
    for (int k = 0; k < range.count; ++k) Store(out, range.count - 1 - k, &array->m_Array[At(range, k)]);
}

void F_ArrayReverseExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_reverse_ext", true, argc, args, 1, &array, &range)) return;
    for (int k = 0; k < range.count / 2; ++k) Swap(array, At(range, k), At(range, range.count - 1 - k));
    SetReal(result, range.count);
}

void F_ArrayUnique(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* out = NewArray(result);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_unique", false, argc, args, 1, &array, &range)) return;
    StoreReal(out, range.count, 0.0);
    std::unordered_set<uint64_t> seen;
    int kept = 0;
    for (int k = 0; k < range.count; ++k) {
        const RValue* element = &array->m_Array[At(range, k)];
        if (seen.insert(HASH_RValue64(element)).second) Store(out, kept++, element);
    }
    ResizeArray(out, kept);
}

void F_ArrayUniqueExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    RefDynamicArrayOfRValue* array;
    ArrayRange range;
    if (!ReadArrayRange("array_unique_ext", true, argc, args, 1, &array, &range)) return;
    std::unordered_set<uint64_t> seen;
    std::vector<RValue> kept;
    for (int k = 0; k < range.count; ++k) {
        const RValue* element = &array->m_Array[At(range, k)];
        if (!seen.insert(HASH_RValue64(element)).second) continue;
        RValue copy;
        SetUndefined(&copy);
        COPY_RValue(&copy, element);
        kept.push_back(copy);
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        Store(array, At(range, static_cast<int>(k)), &kept[k]);
        FREE_RValue(&kept[k]);
    }
    SetReal(result, static_cast<double>(kept.size()));
}

// ---------------------------------------------------------------- element accessors

namespace {

// The texts of one setter.
struct SetterTexts {
    const char* argCount;
    const char* notArray;
    const char* outOfRange;
};

constexpr SetterTexts kArraySet{"array_set :: takes 3 arguments", "array_set :: argument 0 is not an array",
                                "array_set :: variable Index [%d] out of range [%d]"};
constexpr SetterTexts kArraySetPre{"array_set_pre :: takes 3 arguments", "array_set_pre :: argument 0 is not an array",
                                   "array_set_pre :: variable Index [%d] out of range [%d]"};
constexpr SetterTexts kArraySet2D{"array_set_2d :: takes 4 arguments", "array_set_2d :: argument 0 is not an array",
                                  "array_set_2d :: variable Index [%d] out of range [%d]"};
constexpr SetterTexts kArraySet2DPre{"array_set_2d_pre :: takes 4 arguments",
                                     "array_set_2d_pre :: argument 0 is not an array",
                                     "array_set_2d_pre :: variable Index [%d] out of range [%d]"};
constexpr SetterTexts kArraySet2DPost{"array_set_2d_post :: takes 4 arguments",
                                      "array_set_2d_post :: argument 0 is not an array",
                                      "array_set_2d_post :: variable Index [%d] out of range [%d]"};

// The value a reference points at, or the value itself. In wallpaper mode a
// reference must carry the current stamp, which then advances; null when it
// does not.
RValue* Deref(RValue* value) {
    if (value->kind != VALUE_PTR) return value;
    if (g_fDoWallpaper) {
        const bool stamped = value->flags == g_flagBitPattern;
        g_flagBitPattern += 16;
        if (!stamped) return nullptr;
    }
    return static_cast<RValue*>(value->ptr);
}

bool IsArray(const RValue* value) { return value != nullptr && value->Kind() == VALUE_ARRAY; }

bool HasArrayRecord(const RValue* value) { return IsArray(value) && value->pArray != nullptr; }

// Raises the out-of-range error from the indication when it is set.
void ReportOutOfRange(const char* format) {
    if (g_fIndexOutOfRange == 0) return;
    g_fIndexOutOfRange = 0;
    ZubError(format, g_nIndexOutOfRange1, g_nMaxIndexRange1);
}

// Element i of the outer array without a copy-on-write copy of it.
void ReadOuter(RValue* element, RValue* outer, ZubObjectBase* self, int i, bool reference) {
    const int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = outer->pArray->m_Owner;
    GET_RValue(element, outer, self, i, reference, reference);
    g_CurrentArrayOwner = savedOwner;
}

// The argument checks of the one- and two-index setters; the dereferenced
// array, or null after the error.
RValue* CheckSetter(const SetterTexts& texts, int argc, int wanted, RValue* args) {
    RValue* target = Deref(&args[0]);
    if (argc == wanted && HasArrayRecord(target)) return target;
    ZubErrorC(IsArray(target) ? texts.argCount : texts.notArray);
    return nullptr;
}

bool StoreChecked(const SetterTexts& texts, RValue* target, int index, RValue* value, ZubObjectBase* self) {
    g_fIndexOutOfRange = 0;
    SET_RValue_Array(target, value, self, index);
    if (g_fIndexOutOfRange == 0) return true;
    ReportOutOfRange(texts.outOfRange);
    return false;
}

// Steps shared by the nested setters: element i as a reference (the outer
// array extended as needed), then the inner array it designates; null after
// the error.
RValue* InnerForWrite(RValue* outer, int i, ZubObjectBase* self, const char* notArrayText) {
    RValue reference;
    SetUndefined(&reference);
    ReadOuter(&reference, outer, self, i, true);
    RValue* inner = reference.kind == VALUE_PTR ? static_cast<RValue*>(reference.ptr) : nullptr;
    if (HasArrayRecord(inner)) return inner;
    FREE_RValue(&reference);
    ZubErrorC(notArrayText);
    return nullptr;
}

void ReadPlain(RValue& result, RValue* value, ZubObjectBase* self, int index, const char* outOfRange) {
    g_fIndexOutOfRange = 0;
    GET_RValue(&result, value, self, index, false, false);
    ReportOutOfRange(outOfRange);
}

}  // namespace

void F_ArrayLength1D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, args[0].kind == VALUE_ARRAY && args[0].pArray != nullptr ? args[0].pArray->length : 0);
}

void F_ArrayLength2D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (args[0].kind != VALUE_ARRAY || args[0].pArray == nullptr) return;
    const int i = ZubGetInt32(args, 1);
    RefDynamicArrayOfRValue* array = args[0].pArray;
    if (i < 0 || i >= array->length) return;
    const RValue* element = &array->m_Array[i];
    if (element->kind == VALUE_ARRAY && element->pArray != nullptr) SetReal(result, element->pArray->length);
}

void F_ArrayHeight2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const bool counts = argc == 1 && args[0].kind == VALUE_ARRAY && args[0].pArray != nullptr;
    SetReal(result, counts ? args[0].pArray->length : 0);
}

namespace {

// The element, or with reference mode a reference to it.
void GetElement(RValue& result, CInstance* self, RValue* source, const RValue* args, bool reference) {
    if (!IsArray(source)) {
        const uint32_t kind = source != nullptr ? source->kind : args[0].kind;
        ZubError("array_get :: argument 0 is not an array %d(%08x)", kind, kind);
        return;
    }
    if (source->pArray == nullptr) {
        ZubError("array_get :: takes 2 arguments");
        return;
    }
    const int index = ZubGetInt32(args, 1) & 0x7FFFFFFF;
    g_fIndexOutOfRange = 0;
    GET_RValue(&result, source, self, index, reference, false);
    ReportOutOfRange("array_get :: Index [%d] out of range [%d]");
}

}  // namespace

void F_ArrayGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    GetElement(result, self, Deref(&args[0]), args, argc > 2 && ZubGetBool(args, 2));
}

void F_ArrayGetSanitised(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    GetElement(result, self, &args[0], args, false);
}

void F_ArraySet(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue* target = CheckSetter(kArraySet, argc, 3, args);
    if (target != nullptr) StoreChecked(kArraySet, target, ZubGetInt32(args, 1), &args[2], self);
}

void F_ArraySetPre(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue* target = CheckSetter(kArraySetPre, argc, 3, args);
    if (target != nullptr && StoreChecked(kArraySetPre, target, ZubGetInt32(args, 1), &args[2], self))
        COPY_RValue(&result, &args[2]);
}

void F_ArraySetPost(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    RValue* target = Deref(&args[0]);
    if (!IsArray(target)) {
        ZubError("trying to index a variable which is not an array");
        return;
    }
    const int index = ZubGetInt32(args, 1);
    g_fIndexOutOfRange = 0;
    GET_RValue(&result, target, self, index, false, false);
    if (g_fIndexOutOfRange != 0) {
        ReportOutOfRange("array_set_post :: variable Index [%d] out of range [%d]");
        return;
    }
    SET_RValue_Array(target, &args[2], self, index);
}

void F_ArrayGet2D(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue* outer = Deref(&args[0]);
    if (argc != 3 || !HasArrayRecord(outer)) {
        ZubErrorC(IsArray(outer) ? "array_get_2D :: takes 3 arguments" : "array_get_2D :: argument 0 is not an array");
        return;
    }
    const int j = ZubGetInt32(args, 2);
    g_fIndexOutOfRange = 0;
    RValue element;
    SetUndefined(&element);
    ReadOuter(&element, outer, self, ZubGetInt32(args, 1), false);
    RValue* inner = element.kind == VALUE_PTR ? static_cast<RValue*>(element.ptr) : &element;
    if (HasArrayRecord(inner))
        GET_RValue(&result, inner, self, j, false, false);
    else
        ZubError("array_get_2D :: first referenced entry is not an array");
    FREE_RValue(&element);
    ReportOutOfRange("array_get_2d :: variable Index [%d] out of range [%d]");
}

void F_ArraySet2D(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 4) {
        ZubError("array_set_2d :: takes 4 arguments");
        return;
    }
    ZubKez_array_set_2D(&args[0], ZubGetInt32(args, 1), ZubGetInt32(args, 2), &args[3]);
}

void F_ArraySet2DPre(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue* outer = CheckSetter(kArraySet2DPre, argc, 4, args);
    if (outer == nullptr) return;
    const int j = ZubGetInt32(args, 2);
    g_fIndexOutOfRange = 0;
    RValue* inner =
        InnerForWrite(outer, ZubGetInt32(args, 1), self, "array_set_2D_pre :: first referenced entry is not an array");
    if (inner == nullptr) return;
    if (StoreChecked(kArraySet2DPre, inner, j, &args[3], self)) COPY_RValue(&result, &args[3]);
}

void F_ArraySet2DPost(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue* outer = CheckSetter(kArraySet2DPost, argc, 4, args);
    if (outer == nullptr) return;
    const int j = ZubGetInt32(args, 2);
    g_fIndexOutOfRange = 0;
    RValue* inner = InnerForWrite(outer, ZubGetInt32(args, 1), self,
                                  "array_set_2D_post :: first referenced entry is not an array");
    if (inner != nullptr) {
        GET_RValue(&result, inner, self, j, false, false);
        SET_RValue_Array(inner, &args[3], self, j);
    }
    ReportOutOfRange(kArraySet2DPost.outOfRange);
}

void F_ArraySetOwner(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_CurrentArrayOwner = ZubGetInt64(args, 0);
}

void ZubKez_array_get(RValue& result, RValue* value, int index, bool) {
    if (!HasArrayRecord(value)) {
        FREE_RValue(&result);
        SetUndefined(&result);
        return;
    }
    ReadPlain(result, value, nullptr, index & 0x7FFFFFFF, "array_get :: Index [%d] out of range [%d]");
}

void ZubKez_array_set(RValue* array, int index, RValue* value) {
    RValue args[3] = {*array, {}, *value};
    SetReal(args[1], index);
    RValue result;
    SetUndefined(&result);
    F_ArraySet(result, nullptr, nullptr, 3, args);
}

void ZubKez_array_set_2D(RValue* array, int i, int j, RValue* value) {
    RValue* outer = Deref(array);
    if (!IsArray(outer)) {
        ZubErrorC(kArraySet2D.notArray);
        return;
    }
    if (outer->pArray == nullptr) return;
    g_fIndexOutOfRange = 0;
    RValue* inner = InnerForWrite(outer, i, nullptr, "array_set_2D :: first referenced entry is not an array");
    if (inner != nullptr) SET_RValue_Array(inner, value, nullptr, j);
    ReportOutOfRange(kArraySet2D.outOfRange);
}
