// The array built-ins of scripts and the element accessors of compiled code.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Function.h"

// Set by "-wallpaper": array references are then checked against the stamp.
extern bool g_fDoWallpaper;

// The callback and instances of a running array_sort with a comparator.
struct ArraySortData {
    RValue* method;
    CInstance* self;
    CInstance* other;
};

// The walk over an array given an offset and a length: start index, element
// count and step (+1 or -1).
struct ArrayRange {
    int start;
    int count;
    int step;
};
ArrayRange computeIterationValues(int length, double offset, double count);

// 0 when equal (numbers within the math epsilon, nested arrays by content).
int ArrayEquals(RefDynamicArrayOfRValue* a, RefDynamicArrayOfRValue* b);
// Sets the length; dropped elements are released, added ones read as 0.
void ResizeArray(RefDynamicArrayOfRValue* array, int length);
int cmp_ascending(const void* a, const void* b);
int cmp_descending(const void* a, const void* b);
int cmp_userfunc(const void* a, const void* b);

// Construction and structure.
void F_ArrayCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayCreateExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayResize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayPush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayPop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayShift(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayInsert(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayFirst(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayLast(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayEquals(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayConcat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayUnion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayIntersection(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Search, order and callbacks; each takes an optional offset and length last.
void F_ArrayGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayContains(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayContainsExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayFindIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayAny(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayAll(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayForEach(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayReduce(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayFilter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayFilterExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayMapExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayCopyWhile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySort(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayShuffle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayShuffleExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayReverse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayReverseExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayUnique(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayUniqueExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Element accessors; the first argument may be an array reference.
void F_ArrayLength1D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayLength2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayHeight2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayGetSanitised(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySetPre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySetPost(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArrayGet2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySet2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySet2DPre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySet2DPost(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ArraySetOwner(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Direct paths of compiled code.
void ZubKez_array_get(RValue& result, RValue* value, int index, bool flag);
void ZubKez_array_set(RValue* array, int index, RValue* value);
void ZubKez_array_set_2D(RValue* array, int i, int j, RValue* value);
