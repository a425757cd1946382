#include "Files/Code/Code_Compare.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"

namespace {

// Kinds grouped by how they compare.
enum class Cat { Real, Bool, Int32, Ref, Int64, String, Array, Ptr, Object, Undefined, Unset, Other };

Cat CategoryOf(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL: return Cat::Real;
    case VALUE_BOOL: return Cat::Bool;
    case VALUE_INT32: return Cat::Int32;
    case VALUE_REF: return Cat::Ref;
    case VALUE_INT64: return Cat::Int64;
    case VALUE_STRING: return Cat::String;
    case VALUE_ARRAY: return Cat::Array;
    case VALUE_PTR: return Cat::Ptr;
    case VALUE_OBJECT: return Cat::Object;
    case VALUE_UNDEFINED: return Cat::Undefined;
    case VALUE_UNSET: return Cat::Unset;
    default: return Cat::Other;
    }
}

bool IsRealOrBool(Cat c) { return c == Cat::Real || c == Cat::Bool; }
bool IsInt32OrRef(Cat c) { return c == Cat::Int32 || c == Cat::Ref; }
// The kinds an array, undefined or unset is compared with as a "scalar".
bool IsScalarOrObject(Cat c) {
    return c == Cat::Real || c == Cat::Bool || c == Cat::Int32 || c == Cat::Ref || c == Cat::Int64 ||
           c == Cat::Object;
}

template <typename T>
int Order(T a, T b) {
    return a == b ? 0 : (a > b ? 1 : -1);
}

// The tolerance and sign of a number difference that is not NaN.
int OrderOfDifference(double d, double epsilon) {
    if (epsilon >= std::fabs(d)) return 0;
    return d >= 0.0 ? 1 : -1;
}

int CompareNumbers(double a, double b, double epsilon) {
    const double d = a - b;
    if (std::isnan(d)) return (std::isinf(a) && std::isinf(b)) ? 0 : -2;
    return OrderOfDifference(d, epsilon);
}

// A NaN difference answers nanResult.
int CompareDifference(double d, double epsilon, int nanResult) {
    return std::isnan(d) ? nanResult : OrderOfDifference(d, epsilon);
}

const char* TextOf(const RValue* v) {
    return v->pRefString != nullptr ? v->pRefString->get() : nullptr;
}

int CompareStrings(const RValue* a, const RValue* b) {
    const char* ta = TextOf(a);
    const char* tb = TextOf(b);
    if (ta != nullptr && tb != nullptr) {
        const int c = std::strcmp(ta, tb);
        return c == 0 ? 0 : (c > 0 ? 1 : -1);
    }
    const char* present = ta != nullptr ? ta : tb;
    return (present == nullptr || *present == '\0') ? 0 : 1;
}

// Addresses compare in reverse: the lower address is the greater.
int CompareAddresses(const void* a, const void* b) {
    if (a == b) return 0;
    return a < b ? 1 : -1;
}

int64_t Int64Of(const RValue* v, Cat c) {
    switch (c) {
    case Cat::Int32:
    case Cat::Ref: return v->v32;
    case Cat::Int64: return v->v64;
    default: return DoubleToInt64(v->val);
    }
}

// Integers, refs and bools among themselves (rules for int32, int64, ref
// and bool pairs that are not two bools).
int CompareIntegers(const RValue* a, Cat ca, const RValue* b, Cat cb) {
    if (ca == Cat::Ref && cb == Cat::Ref) return Order(a->v64, b->v64);
    if (ca == Cat::Int64 || cb == Cat::Int64) return Order(Int64Of(a, ca), Int64Of(b, cb));
    const int32_t x = (ca == Cat::Bool) ? DoubleToInt32(a->val) : a->v32;
    const int32_t y = (cb == Cat::Bool) ? DoubleToInt32(b->val) : b->v32;
    return Order(x, y);
}

// A real against an int32, ref or int64 (either side may be the real).
int CompareRealWithInteger(const RValue* a, Cat ca, const RValue* b, Cat cb, double epsilon) {
    if (ca == Cat::Int64 || cb == Cat::Int64) {
        const double x = ca == Cat::Int64 ? static_cast<double>(a->v64) : a->val;
        const double y = cb == Cat::Int64 ? static_cast<double>(b->v64) : b->val;
        return CompareDifference(x - y, epsilon, 1);
    }
    const float x = ca == Cat::Real ? static_cast<float>(a->val) : static_cast<float>(a->v32);
    const float y = cb == Cat::Real ? static_cast<float>(b->val) : static_cast<float>(b->v32);
    return CompareDifference(static_cast<double>(x - y), epsilon, 1);
}

const char* TextOrEmpty(const RValue* v) {
    const char* text = TextOf(v);
    return text != nullptr ? text : "";
}

// A string against a real (either side may be the string).
int CompareStringWithReal(const RValue* a, Cat ca, const RValue* b, double epsilon, bool report) {
    const RValue* str = ca == Cat::String ? a : b;
    bool failed;
    const double parsed = ConvertStringToDouble(TextOrEmpty(str), report, &failed);
    if (failed) return 1;
    const double x = ca == Cat::String ? parsed : a->val;
    const double y = ca == Cat::String ? b->val : parsed;
    const double d = x - y;
    if (std::isnan(d)) return (std::isinf(x) && std::isinf(y)) ? 0 : 1;
    return OrderOfDifference(d, epsilon);
}

// A string against an int32, ref, int64 or bool.
int CompareStringWithInteger(const RValue* a, Cat ca, const RValue* b, Cat cb, bool report) {
    const bool stringFirst = ca == Cat::String;
    const RValue* str = stringFirst ? a : b;
    const RValue* other = stringFirst ? b : a;
    const Cat co = stringFirst ? cb : ca;
    bool failed;
    int64_t x, y;
    if (co == Cat::Bool) {
        x = ConvertStringToBool(TextOrEmpty(str), report, &failed) ? 1 : 0;
        y = DoubleToInt64(other->val);
    } else {
        x = ConvertStringToInt64(TextOrEmpty(str), report, &failed);
        if (co == Cat::Int64) y = other->v64;
        else {
            x = static_cast<int32_t>(static_cast<uint32_t>(x));
            y = other->v32;
        }
    }
    if (failed) return 1;
    return stringFirst ? Order(x, y) : Order(y, x);
}

int CompareArrays(const RValue* a, Cat ca, const RValue* b, Cat cb, bool report) {
    if (ca == Cat::Array && cb == Cat::Array) return (a->pArray != nullptr && a->pArray == b->pArray) ? 0 : 1;
    const RValue* array = ca == Cat::Array ? a : b;
    const Cat other = ca == Cat::Array ? cb : ca;
    if (other == Cat::Undefined) return array->pArray == nullptr ? 0 : 1;
    if (IsScalarOrObject(other) && report) ZubError("Illegal array use");
    return 1;
}

bool IsIntegerLike(Cat c) { return IsInt32OrRef(c) || c == Cat::Int64; }

}  // namespace

int ZubCompareVal(const RValue* a, const RValue* b, double epsilon, bool report) {
    const Cat ca = CategoryOf(a);
    const Cat cb = CategoryOf(b);
    if (IsRealOrBool(ca) && IsRealOrBool(cb)) return CompareNumbers(a->val, b->val, epsilon);
    if ((ca == Cat::Real && IsIntegerLike(cb)) || (cb == Cat::Real && IsIntegerLike(ca)))
        return CompareRealWithInteger(a, ca, b, cb, epsilon);
    if ((ca == Cat::Real && cb == Cat::String) || (ca == Cat::String && cb == Cat::Real))
        return CompareStringWithReal(a, ca, b, epsilon, report);
    if ((IsIntegerLike(ca) || ca == Cat::Bool) && (IsIntegerLike(cb) || cb == Cat::Bool))
        return CompareIntegers(a, ca, b, cb);
    if ((ca == Cat::String && (IsIntegerLike(cb) || cb == Cat::Bool)) ||
        (cb == Cat::String && (IsIntegerLike(ca) || ca == Cat::Bool)))
        return CompareStringWithInteger(a, ca, b, cb, report);
    if (ca == Cat::String && cb == Cat::String) return CompareStrings(a, b);
    if ((ca == Cat::Ptr && cb == Cat::Ptr) || (ca == Cat::Object && cb == Cat::Object))
        return CompareAddresses(a->ptr, b->ptr);
    if ((ca == Cat::Array && (IsScalarOrObject(cb) || cb == Cat::Array || cb == Cat::Undefined)) ||
        (cb == Cat::Array && (IsScalarOrObject(ca) || ca == Cat::Undefined)))
        return CompareArrays(a, ca, b, cb, report);
    if (ca == Cat::Undefined && cb == Cat::Undefined) return 0;
    if ((ca == Cat::Undefined && IsScalarOrObject(cb)) || (cb == Cat::Undefined && IsScalarOrObject(ca))) return -2;
    if ((ca == Cat::Unset && (IsScalarOrObject(cb) || cb == Cat::Array || cb == Cat::Unset)) ||
        (cb == Cat::Unset && (IsScalarOrObject(ca) || ca == Cat::Array))) {
        ZubError("Cannot compare unset variables");
        return 0;
    }
    return ca == Cat::Real ? -1 : 1;
}
