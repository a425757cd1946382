// The value class of compiled script code: constructors, assignments,
// arithmetic and comparisons. Number paths are inline; every other kind goes
// out of line.
#pragma once

#include <cmath>
#include <cstdint>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/RValue.h"

// Tolerance of every script comparison of numbers.
extern double g_KezMathEpsilon;

struct ZubRValue : RValue {
    ZubRValue() { SetRaw(VALUE_UNSET, 0); }
    ZubRValue(int value) { SetReal(value); }
    ZubRValue(double value) { SetReal(value); }
    ZubRValue(bool value) {
        SetReal(value ? 1.0 : 0.0);
        kind = VALUE_BOOL;
    }
    // A reference value from an asset reference: asset type in bits 24..31,
    // index in bits 0..23.
    ZubRValue(int assetRef, bool);
    // Pointers would otherwise silently become bools.
    ZubRValue(const void*) = delete;
    ZubRValue(const ZubRValue& other) { __localCopy_nodest(this, &other); }
    ~ZubRValue() { FREE_RValue(this); }

    // Copy into a released destination: takes the reference and applies the
    // collector hint against the destination's previous kind.
    static void __localCopy(RValue* dest, const RValue* src);
    // Copy into uninitialised storage: takes the reference, no hint.
    static void __localCopy_nodest(RValue* dest, const RValue* src);

    ZubRValue& operator=(const ZubRValue& other);
    ZubRValue& operator=(const ZubRValue* other) { return *this = *other; }
    ZubRValue& operator=(int value);
    ZubRValue& operator=(double value);
    ZubRValue& operator=(ZubObjectBase* object);

    ZubRValue& operator+=(const ZubRValue& rhs);
    ZubRValue& operator+=(int rhs);
    ZubRValue& operator+=(double rhs);
    ZubRValue& operator+=(long long rhs);
    ZubRValue& operator-=(const ZubRValue& rhs);
    ZubRValue& operator*=(const ZubRValue& rhs);
    ZubRValue& operator/=(const ZubRValue& rhs);
    ZubRValue& operator%=(const ZubRValue& rhs);
    ZubRValue& operator|=(int rhs);
    ZubRValue& operator|=(long long rhs);
    ZubRValue& operator++();
    ZubRValue& operator--();
    ZubRValue operator++(int);

    // Read-only element; a non-array or an index out of range is reported.
    const ZubRValue& operator[](int index) const;
    // Writable element; pushes the array's holder on the context stack, which
    // the caller pops after its store.
    ZubRValue& operator()(int index);

private:
    bool IsReal() const { return kind == VALUE_REAL; }
    void SetRaw(uint32_t newKind, int64_t payload) {
        v64 = payload;
        flags = 0;
        kind = newKind;
    }
    void SetReal(double value) {
        val = value;
        flags = 0;
        kind = VALUE_REAL;
    }

    ZubRValue& AssignCounted(const ZubRValue& other);
    ZubRValue& AddSlow(const ZubRValue& rhs);
    ZubRValue& AddSlow(int rhs);
    ZubRValue& AddSlow(double rhs);
    ZubRValue& SubtractSlow(const ZubRValue& rhs);
    ZubRValue& MultiplySlow(const ZubRValue& rhs);
    ZubRValue& DivideSlow(const ZubRValue& rhs);
    ZubRValue& ModuloSlow(const ZubRValue& rhs);
    ZubRValue& StepSlow(int step, const char* opText);
};
static_assert(sizeof(ZubRValue) == 16, "ZubRValue is exactly an RValue");

// Raises "invalid type for %s ..." with the text forms and kinds of both values.
void ZubOpError(const char* opText, const ZubRValue& lhs, const ZubRValue& rhs);
// countAndResult becomes the text of str repeated INT32_RValue(countAndResult)
// times (the empty string for a count of 0 or less).
void ZubDuplicateMultiply(RValue* countAndResult, const RValue* str);

// Right-hand temporaries of the integer kinds.
inline ZubRValue ZubInt32Value(int value) {
    ZubRValue temp;
    temp.v64 = value;
    temp.kind = VALUE_INT32;
    return temp;
}

inline ZubRValue ZubInt64Value(long long value) {
    ZubRValue temp;
    temp.v64 = value;
    temp.kind = VALUE_INT64;
    return temp;
}

// --- copies and assignments ------------------------------------------------

inline void ZubRValue::__localCopy_nodest(RValue* dest, const RValue* src) {
    dest->kind = src->kind;
    dest->flags = src->flags;
    if (KIND_NEEDS_RELEASE(src->kind))
        COPY_RValue_do__Post(dest, src);
    else
        dest->v64 = src->v64;
}

inline void ZubRValue::__localCopy(RValue* dest, const RValue* src) {
    COPY_RValue_Released(dest, src, dest->kind);
}

// The source is read before the destination is released. Uncounted kinds
// are read field by field (a 16-byte copy of fields just written would stall
// on store forwarding); counted kinds go out of line.
inline ZubRValue& ZubRValue::operator=(const ZubRValue& other) {
    if (this == &other) return *this;
    if (KIND_NEEDS_RELEASE(other.kind)) return AssignCounted(other);
    const int64_t payload = other.v64;
    const uint32_t newFlags = other.flags;
    const uint32_t newKind = other.kind;
    const uint32_t previousKind = kind;
    FREE_RValue(this);
    kind = newKind;
    flags = newFlags;
    if ((newKind & MASK_KIND_RVALUE) == VALUE_UNDEFINED)
        COPY_RValue_UndefinedHint(previousKind & MASK_KIND_RVALUE, ptr);
    v64 = payload;
    return *this;
}

inline ZubRValue& ZubRValue::operator=(int value) {
    FREE_RValue(this);
    kind = VALUE_REAL;
    val = value;
    return *this;
}

inline ZubRValue& ZubRValue::operator=(double value) {
    FREE_RValue(this);
    kind = VALUE_REAL;
    val = value;
    return *this;
}

// --- compound assignments --------------------------------------------------

inline ZubRValue& ZubRValue::operator+=(const ZubRValue& rhs) {
    if (IsReal() && rhs.IsReal()) {
        val += rhs.val;
        return *this;
    }
    return AddSlow(rhs);
}

inline ZubRValue& ZubRValue::operator+=(int rhs) {
    if (IsReal()) {
        val += rhs;
        return *this;
    }
    return AddSlow(rhs);
}

inline ZubRValue& ZubRValue::operator+=(double rhs) {
    if (IsReal()) {
        val += rhs;
        return *this;
    }
    return AddSlow(rhs);
}

inline ZubRValue& ZubRValue::operator-=(const ZubRValue& rhs) {
    if (IsReal() && rhs.IsReal()) {
        val -= rhs.val;
        return *this;
    }
    return SubtractSlow(rhs);
}

inline ZubRValue& ZubRValue::operator*=(const ZubRValue& rhs) {
    if (IsReal() && rhs.IsReal()) {
        val *= rhs.val;
        return *this;
    }
    return MultiplySlow(rhs);
}

inline ZubRValue& ZubRValue::operator/=(const ZubRValue& rhs) {
    if (IsReal() && rhs.IsReal()) {
        val /= rhs.val;
        return *this;
    }
    return DivideSlow(rhs);
}

inline ZubRValue& ZubRValue::operator%=(const ZubRValue& rhs) {
    if (IsReal() && rhs.IsReal() && rhs.val != 0.0) {
        val = std::fmod(val, rhs.val);
        return *this;
    }
    return ModuloSlow(rhs);
}

inline ZubRValue& ZubRValue::operator++() {
    if (IsReal()) {
        val += 1.0;
        return *this;
    }
    return StepSlow(1, "++");
}

inline ZubRValue& ZubRValue::operator--() {
    if (IsReal()) {
        val -= 1.0;
        return *this;
    }
    return StepSlow(-1, "--");
}

inline ZubRValue ZubRValue::operator++(int) {
    ZubRValue old(*this);
    ++*this;
    return old;
}

// --- two-operand arithmetic ------------------------------------------------
// The result starts as a copy of the left operand (or a number holding a C
// left operand, an int64 for long long) and the compound assignment applies
// the right one, so the result kind depends on the operand order: a C int on
// the right is an int32 temporary, a double a number. Two numbers are
// computed inline; everything else goes through ZubArithmetic.

enum class ZubArith { Add, Subtract, Multiply, Divide, Modulo };

// A copy of left with the compound assignment of op applied with right.
ZubRValue ZubArithmetic(ZubArith op, const ZubRValue& left, const ZubRValue& right);

// A number result carrying the flags of the value it started from.
inline ZubRValue ZubNumberValue(double value, uint32_t flags) {
    ZubRValue r(value);
    r.flags = flags;
    return r;
}

inline bool ZubBothReal(const RValue& a, const RValue& b) { return a.kind == VALUE_REAL && b.kind == VALUE_REAL; }

inline ZubRValue operator+(const ZubRValue& a, const ZubRValue& b) {
    if (ZubBothReal(a, b)) return ZubNumberValue(a.val + b.val, a.flags);
    return ZubArithmetic(ZubArith::Add, a, b);
}
inline ZubRValue operator+(const ZubRValue& a, int b) {
    if (a.kind == VALUE_REAL) return ZubNumberValue(a.val + b, a.flags);
    return ZubArithmetic(ZubArith::Add, a, ZubInt32Value(b));
}
inline ZubRValue operator+(const ZubRValue& a, double b) {
    if (a.kind == VALUE_REAL) return ZubNumberValue(a.val + b, a.flags);
    return ZubArithmetic(ZubArith::Add, a, ZubRValue(b));
}
inline ZubRValue operator+(const ZubRValue& a, float b) { return a + static_cast<double>(b); }
inline ZubRValue operator+(const ZubRValue& a, long long b) {
    ZubRValue r(a);
    r += b;
    return r;
}
inline ZubRValue operator+(int a, const ZubRValue& b) { return ZubRValue(a) + b; }
inline ZubRValue operator+(double a, const ZubRValue& b) { return ZubRValue(a) + b; }
inline ZubRValue operator+(float a, const ZubRValue& b) { return ZubRValue(static_cast<double>(a)) + b; }

inline ZubRValue operator-(const ZubRValue& a, const ZubRValue& b) {
    if (ZubBothReal(a, b)) return ZubNumberValue(a.val - b.val, a.flags);
    return ZubArithmetic(ZubArith::Subtract, a, b);
}
inline ZubRValue operator-(const ZubRValue& a, int b) {
    if (a.kind == VALUE_REAL) return ZubNumberValue(a.val - b, a.flags);
    return ZubArithmetic(ZubArith::Subtract, a, ZubInt32Value(b));
}
inline ZubRValue operator-(const ZubRValue& a, double b) { return a - ZubRValue(b); }
inline ZubRValue operator-(int a, const ZubRValue& b) { return ZubRValue(a) - b; }
inline ZubRValue operator-(double a, const ZubRValue& b) { return ZubRValue(a) - b; }

inline ZubRValue operator*(const ZubRValue& a, const ZubRValue& b) {
    if (ZubBothReal(a, b)) return ZubNumberValue(a.val * b.val, a.flags);
    return ZubArithmetic(ZubArith::Multiply, a, b);
}
inline ZubRValue operator*(const ZubRValue& a, int b) {
    if (a.kind == VALUE_REAL) return ZubNumberValue(a.val * b, a.flags);
    return ZubArithmetic(ZubArith::Multiply, a, ZubInt32Value(b));
}
inline ZubRValue operator*(const ZubRValue& a, double b) { return a * ZubRValue(b); }
inline ZubRValue operator*(const ZubRValue& a, long long b) {
    return ZubArithmetic(ZubArith::Multiply, a, ZubInt64Value(b));
}
inline ZubRValue operator*(int a, const ZubRValue& b) { return ZubRValue(a) * b; }
inline ZubRValue operator*(double a, const ZubRValue& b) { return ZubRValue(a) * b; }
inline ZubRValue operator*(float a, const ZubRValue& b) { return ZubRValue(static_cast<double>(a)) * b; }
inline ZubRValue operator*(long long a, const ZubRValue& b) {
    return ZubArithmetic(ZubArith::Multiply, ZubInt64Value(a), b);
}

inline ZubRValue operator/(const ZubRValue& a, const ZubRValue& b) {
    if (ZubBothReal(a, b)) return ZubNumberValue(a.val / b.val, a.flags);
    return ZubArithmetic(ZubArith::Divide, a, b);
}
inline ZubRValue operator/(const ZubRValue& a, double b) { return a / ZubRValue(b); }
inline ZubRValue operator/(double a, const ZubRValue& b) { return ZubRValue(a) / b; }

inline ZubRValue operator%(const ZubRValue& a, const ZubRValue& b) {
    if (ZubBothReal(a, b) && b.val != 0.0) return ZubNumberValue(std::fmod(a.val, b.val), a.flags);
    return ZubArithmetic(ZubArith::Modulo, a, b);
}
inline ZubRValue operator%(const ZubRValue& a, int b) {
    if (a.kind == VALUE_REAL && b != 0) return ZubNumberValue(std::fmod(a.val, b), a.flags);
    return ZubArithmetic(ZubArith::Modulo, a, ZubInt32Value(b));
}

// --- comparisons -------------------------------------------------------------
// ZubCompareVal with the math epsilon: 0 equal, below 0 less, above 0
// greater, -2 incomparable (which makes <, <=, >, >= and == false).

// ZubCompareVal's rule for two numbers, inline for the common case.
inline int ZubCompareReals(double a, double b, double precision) {
    const double d = a - b;
    if (std::isnan(d)) return (std::isinf(a) && std::isinf(b)) ? 0 : -2;
    if (precision >= std::fabs(d)) return 0;
    return d >= 0 ? 1 : -1;
}

inline int ZubCompare(const RValue& a, const RValue& b, bool relational) {
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) return ZubCompareReals(a.val, b.val, g_KezMathEpsilon);
    return ZubCompareVal(&a, &b, g_KezMathEpsilon, relational);
}

// C operands as comparison temporaries: int and double become numbers, long
// an int32 of its low 32 bits, long long an int64, an object pointer an object.
inline RValue ZubCompareTemp(double value) {
    RValue temp;
    temp.val = value;
    temp.flags = 0;
    temp.kind = VALUE_REAL;
    return temp;
}
inline RValue ZubCompareTemp(int value) { return ZubCompareTemp(static_cast<double>(value)); }
inline RValue ZubCompareTemp(long value) {
    RValue temp;
    temp.v64 = static_cast<int32_t>(value);
    temp.flags = 0;
    temp.kind = VALUE_INT32;
    return temp;
}
inline RValue ZubCompareTemp(long long value) {
    RValue temp;
    temp.v64 = value;
    temp.flags = 0;
    temp.kind = VALUE_INT64;
    return temp;
}
inline RValue ZubCompareTemp(ZubObjectBase* object) {
    RValue temp;
    temp.pObj = object;
    temp.flags = 0;
    temp.kind = VALUE_OBJECT;
    return temp;
}

inline bool ZubIsEqual(int r) { return r == 0; }
inline bool ZubIsLess(int r) { return r < 0 && r != -2; }
inline bool ZubIsLessEqual(int r) { return r <= 0 && r != -2; }
inline bool ZubIsGreater(int r) { return r > 0; }
inline bool ZubIsGreaterEqual(int r) { return r >= 0; }

inline bool operator==(const ZubRValue& a, const ZubRValue& b) { return ZubIsEqual(ZubCompare(a, b, false)); }
inline bool operator==(const ZubRValue& a, int b) { return ZubIsEqual(ZubCompare(a, ZubCompareTemp(b), false)); }
inline bool operator==(const ZubRValue& a, double b) { return ZubIsEqual(ZubCompare(a, ZubCompareTemp(b), false)); }
inline bool operator==(const ZubRValue& a, long b) { return ZubIsEqual(ZubCompare(a, ZubCompareTemp(b), false)); }
inline bool operator==(const ZubRValue& a, long long b) { return ZubIsEqual(ZubCompare(a, ZubCompareTemp(b), false)); }
inline bool operator==(const ZubRValue& a, ZubObjectBase* b) { return ZubIsEqual(ZubCompare(a, ZubCompareTemp(b), false)); }

// (value, value) is offered for the ordering operators as well.
inline bool operator<(const ZubRValue& a, const ZubRValue& b) { return ZubIsLess(ZubCompare(a, b, true)); }
inline bool operator<(const ZubRValue& a, int b) { return ZubIsLess(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<(const ZubRValue& a, double b) { return ZubIsLess(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<(const ZubRValue& a, long b) { return ZubIsLess(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<(const ZubRValue& a, long long b) { return ZubIsLess(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<(int a, const ZubRValue& b) { return ZubIsLess(ZubCompare(ZubCompareTemp(a), b, true)); }
inline bool operator<(double a, const ZubRValue& b) { return ZubIsLess(ZubCompare(ZubCompareTemp(a), b, true)); }

inline bool operator<=(const ZubRValue& a, const ZubRValue& b) { return ZubIsLessEqual(ZubCompare(a, b, true)); }
inline bool operator<=(const ZubRValue& a, int b) { return ZubIsLessEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<=(const ZubRValue& a, double b) { return ZubIsLessEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<=(const ZubRValue& a, long b) { return ZubIsLessEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<=(const ZubRValue& a, long long b) { return ZubIsLessEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator<=(int a, const ZubRValue& b) { return ZubIsLessEqual(ZubCompare(ZubCompareTemp(a), b, true)); }
inline bool operator<=(double a, const ZubRValue& b) { return ZubIsLessEqual(ZubCompare(ZubCompareTemp(a), b, true)); }

inline bool operator>(const ZubRValue& a, const ZubRValue& b) { return ZubIsGreater(ZubCompare(a, b, true)); }
inline bool operator>(const ZubRValue& a, int b) { return ZubIsGreater(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>(const ZubRValue& a, double b) { return ZubIsGreater(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>(const ZubRValue& a, long b) { return ZubIsGreater(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>(const ZubRValue& a, long long b) { return ZubIsGreater(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>(int a, const ZubRValue& b) { return ZubIsGreater(ZubCompare(ZubCompareTemp(a), b, true)); }
inline bool operator>(double a, const ZubRValue& b) { return ZubIsGreater(ZubCompare(ZubCompareTemp(a), b, true)); }
inline bool operator>(long long a, const ZubRValue& b) { return ZubIsGreater(ZubCompare(ZubCompareTemp(a), b, true)); }

inline bool operator>=(const ZubRValue& a, const ZubRValue& b) { return ZubIsGreaterEqual(ZubCompare(a, b, true)); }
inline bool operator>=(const ZubRValue& a, int b) { return ZubIsGreaterEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>=(const ZubRValue& a, double b) { return ZubIsGreaterEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>=(const ZubRValue& a, long b) { return ZubIsGreaterEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
inline bool operator>=(const ZubRValue& a, long long b) { return ZubIsGreaterEqual(ZubCompare(a, ZubCompareTemp(b), true)); }
