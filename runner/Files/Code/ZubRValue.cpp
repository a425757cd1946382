// Out-of-line operators of the compiled-code value class: every pair of
// operand kinds that is not two numbers, the operator errors, string
// repetition and the value appends of the text builder.
#include "Files/Code/ZubRValue.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_StrBuilder.h"
#include "Files/Code/Code_String.h"
#include "Platform/MemoryManager.h"

namespace {

const char kDivideByZero[] = "divide by zero";
const char kModByZero[] = "unable to mod by 0";
const char kAddNumberToString[] = "unable to add a number to string";

// The builder's capacity is an int32, so its text stays below this.
constexpr size_t kMaxBuilderText = 0x7FFFFFFF;

// Two's complement arithmetic without signed overflow.
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// Truncating division and remainder that cannot trap: the most negative
// value divided by -1 wraps to itself, and its remainder is 0. A zero
// divisor (reached only after a suppressed error) gives 0.
template <typename T>
T Divide(T a, T b) {
    using U = std::make_unsigned_t<T>;
    if (b == 0) return 0;
    if (b == -1) return static_cast<T>(U{0} - static_cast<U>(a));
    return a / b;
}

template <typename T>
T Remainder(T a, T b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

double RealOf(const RValue& v) { return v.Kind() == VALUE_REAL ? v.val : REAL_RValue_Ex(&v); }

void MakeReal(RValue& v, double value) {
    v.val = value;
    v.kind = VALUE_REAL;
}

void MakeInt32(RValue& v, int32_t value) {
    v.v64 = value;
    v.kind = VALUE_INT32;
}

void MakeInt64(RValue& v, int64_t value) {
    v.v64 = value;
    v.kind = VALUE_INT64;
}

// A string left operand that turns into a number drops its text first.
void StringBecomesReal(RValue& v, double value) {
    FREE_RValue__Pre(&v);
    MakeReal(v, value);
}

// Integer division and remainder report a zero divisor.
void CheckIntegerDivisor(int64_t divisor, const char* message) {
    if (divisor == 0) ZubError("%s", message);
}

// The divisor of a floating remainder, reported when it is 0.
double ModuloDivisor(const RValue& rhs) {
    const double divisor = RealOf(rhs);
    if (divisor == 0.0) ZubError("%s", kModByZero);
    return divisor;
}

}  // namespace

// --- constructors and assignments --------------------------------------------

ZubRValue::ZubRValue(int assetRef, bool) {
    const uint32_t assetType = static_cast<uint32_t>(assetRef) >> 24;
    const uint32_t index = static_cast<uint32_t>(assetRef) & 0xFFFFFFu;
    uint32_t code = REF_OBJECT + assetType;
    if (assetType == 14) code = REF_INSTANCE;
    if (assetType == 15) code = REF_PARTICLE_SYSTEM_INSTANCE;
    SetRaw(VALUE_REF, static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | index));
}

ZubRValue& ZubRValue::AssignCounted(const ZubRValue& other) {
    const RValue saved = other;
    FREE_RValue(this);
    __localCopy(this, &saved);
    return *this;
}

ZubRValue& ZubRValue::operator=(ZubObjectBase* object) {
    FREE_RValue(this);
    kind = VALUE_OBJECT;
    pObj = object;
    DeterminePotentialRoot(GetContextStackTop(), object);
    return *this;
}

// --- addition ------------------------------------------------------------------

ZubRValue& ZubRValue::AddSlow(const ZubRValue& rhs) {
    switch (Kind()) {
    case VALUE_STRING:
        if (rhs.Kind() == VALUE_STRING)
            ZubKez_AddString(this, &rhs);
        else
            ZubError("%s", kAddNumberToString);
        return *this;
    case VALUE_INT32:
        if (rhs.Kind() == VALUE_INT64)
            MakeInt64(*this, Add64(v32, rhs.v64));
        else if (rhs.Kind() == VALUE_REAL)
            MakeReal(*this, v32 + rhs.val);
        else
            MakeInt32(*this, Add32(v32, INT32_RValue(&rhs)));
        return *this;
    case VALUE_INT64:
        if (rhs.Kind() == VALUE_REAL)
            MakeReal(*this, static_cast<double>(v64) + rhs.val);
        else
            MakeInt64(*this, Add64(v64, INT64_RValue(&rhs)));
        return *this;
    case VALUE_BOOL:
    case VALUE_REAL:
        kind = VALUE_REAL;
        val += RealOf(rhs);
        return *this;
    default:
        ZubOpError("+=", *this, rhs);
        return *this;
    }
}

ZubRValue& ZubRValue::AddSlow(int rhs) {
    switch (Kind()) {
    case VALUE_STRING: ZubError("%s", kAddNumberToString); return *this;
    case VALUE_INT32: MakeInt32(*this, Add32(v32, rhs)); return *this;
    case VALUE_INT64: MakeInt64(*this, Add64(v64, rhs)); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeReal(*this, val + rhs); return *this;
    default: ZubOpError("+=", *this, ZubRValue(rhs)); return *this;
    }
}

ZubRValue& ZubRValue::AddSlow(double rhs) {
    switch (Kind()) {
    case VALUE_STRING: ZubError("%s", kAddNumberToString); return *this;
    case VALUE_INT32: MakeReal(*this, v32 + rhs); return *this;
    case VALUE_INT64: MakeReal(*this, static_cast<double>(v64) + rhs); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeReal(*this, val + rhs); return *this;
    default: ZubOpError("+=", *this, ZubRValue(rhs)); return *this;
    }
}

ZubRValue& ZubRValue::operator+=(long long rhs) {
    switch (Kind()) {
    case VALUE_STRING: ZubError("%s", kAddNumberToString); return *this;
    case VALUE_INT32: MakeInt32(*this, Add32(v32, static_cast<int32_t>(rhs))); return *this;
    case VALUE_INT64: MakeInt64(*this, Add64(v64, rhs)); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeReal(*this, val + static_cast<double>(rhs)); return *this;
    default: ZubOpError("+=", *this, ZubInt64Value(rhs)); return *this;
    }
}

// --- subtraction ---------------------------------------------------------------

ZubRValue& ZubRValue::SubtractSlow(const ZubRValue& rhs) {
    switch (Kind()) {
    case VALUE_STRING: {
        const double left = REAL_RValue_Ex(this);
        const double right = RealOf(rhs);
        StringBecomesReal(*this, left - right);
        return *this;
    }
    case VALUE_INT32:
        if (rhs.Kind() == VALUE_INT64)
            MakeInt64(*this, Sub64(v32, rhs.v64));
        else if (rhs.Kind() == VALUE_REAL)
            MakeReal(*this, v32 - rhs.val);
        else
            MakeInt32(*this, Sub32(v32, INT32_RValue(&rhs)));
        return *this;
    case VALUE_INT64:
        if (rhs.Kind() == VALUE_REAL)
            MakeReal(*this, static_cast<double>(v64) - rhs.val);
        else
            MakeInt64(*this, Sub64(v64, INT64_RValue(&rhs)));
        return *this;
    case VALUE_BOOL:
    case VALUE_REAL:
        kind = VALUE_REAL;
        val -= RealOf(rhs);
        return *this;
    default:
        ZubOpError("-=", *this, rhs);
        return *this;
    }
}

// --- multiplication ------------------------------------------------------------

ZubRValue& ZubRValue::MultiplySlow(const ZubRValue& rhs) {
    const bool numericLeft = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
    if (numericLeft && rhs.Kind() == VALUE_STRING) {
        ZubDuplicateMultiply(this, &rhs);
        return *this;
    }
    switch (Kind()) {
    case VALUE_INT32:
        if (rhs.Kind() == VALUE_INT64)
            MakeInt64(*this, Mul64(v32, rhs.v64));
        else if (rhs.Kind() == VALUE_INT32)
            MakeInt32(*this, Mul32(v32, rhs.v32));
        else
            MakeReal(*this, v32 * RealOf(rhs));
        return *this;
    case VALUE_INT64:
        if (rhs.Kind() == VALUE_INT64)
            MakeInt64(*this, Mul64(v64, rhs.v64));
        else if (rhs.Kind() == VALUE_INT32)
            MakeInt64(*this, Mul64(v64, rhs.v32));
        else
            MakeReal(*this, static_cast<double>(v64) * RealOf(rhs));
        return *this;
    case VALUE_BOOL:
    case VALUE_REAL:
        kind = VALUE_REAL;
        val *= RealOf(rhs);
        return *this;
    default:
        ZubOpError("*=", *this, rhs);
        return *this;
    }
}

void ZubDuplicateMultiply(RValue* countAndResult, const RValue* str) {
    const int32_t count = INT32_RValue(countAndResult);
    const char* text = (str->pRefString != nullptr) ? str->pRefString->get() : nullptr;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    const size_t total = count > 0 ? length * static_cast<size_t>(count) : 0;
    ZubStrBuilder builder;
    if (total >= kMaxBuilderText) {
        MemoryManager::ReportAllocFailure(total + 1);
    } else if (total > 0) {
        char* out = builder.ensureSpace(static_cast<int>(total) + 1);
        for (int32_t i = 0; i < count; ++i, out += length) std::memcpy(out, text, length);
        *out = '\0';
        builder.m_length = static_cast<int32_t>(total);
    }
    ZubCreateString(countAndResult, builder.GetText());
}

// --- division and remainder ------------------------------------------------------

ZubRValue& ZubRValue::DivideSlow(const ZubRValue& rhs) {
    const uint32_t rk = rhs.Kind();
    switch (Kind()) {
    case VALUE_STRING: {
        const double left = REAL_RValue_Ex(this);
        const double right = RealOf(rhs);
        StringBecomesReal(*this, left / right);
        return *this;
    }
    case VALUE_INT32:
        if (rk == VALUE_INT64) {
            CheckIntegerDivisor(rhs.v64, kDivideByZero);
            MakeInt64(*this, Divide<int64_t>(v32, rhs.v64));
        } else if (rk == VALUE_INT32) {
            CheckIntegerDivisor(rhs.v32, kDivideByZero);
            MakeInt32(*this, Divide<int32_t>(v32, rhs.v32));
        } else {
            MakeReal(*this, v32 / RealOf(rhs));
        }
        return *this;
    case VALUE_INT64:
        if (rk == VALUE_PTR) break;
        if (rk == VALUE_INT64 || rk == VALUE_INT32) {
            const int64_t divisor = rk == VALUE_INT64 ? rhs.v64 : rhs.v32;
            CheckIntegerDivisor(divisor, kDivideByZero);
            MakeInt64(*this, Divide<int64_t>(v64, divisor));
        } else {
            MakeReal(*this, static_cast<double>(v64) / RealOf(rhs));
        }
        return *this;
    case VALUE_BOOL:
    case VALUE_REAL:
        if (rk == VALUE_PTR) break;
        kind = VALUE_REAL;
        val /= RealOf(rhs);
        return *this;
    default:
        break;
    }
    ZubOpError("/=", *this, rhs);
    return *this;
}

ZubRValue& ZubRValue::ModuloSlow(const ZubRValue& rhs) {
    const uint32_t rk = rhs.Kind();
    switch (Kind()) {
    case VALUE_STRING: {
        const double left = REAL_RValue_Ex(this);
        const double divisor = ModuloDivisor(rhs);
        StringBecomesReal(*this, std::fmod(left, divisor));
        return *this;
    }
    case VALUE_INT32:
        if (rk == VALUE_PTR) break;
        if (rk == VALUE_INT64) {
            CheckIntegerDivisor(rhs.v64, kModByZero);
            MakeInt64(*this, Remainder<int64_t>(v32, rhs.v64));
        } else if (rk == VALUE_INT32) {
            CheckIntegerDivisor(rhs.v32, kModByZero);
            MakeInt32(*this, Remainder<int32_t>(v32, rhs.v32));
        } else {
            MakeReal(*this, std::fmod(static_cast<double>(v32), ModuloDivisor(rhs)));
        }
        return *this;
    case VALUE_INT64:
        if (rk == VALUE_PTR) break;
        if (rk == VALUE_INT64 || rk == VALUE_INT32) {
            const int64_t divisor = rk == VALUE_INT64 ? rhs.v64 : rhs.v32;
            CheckIntegerDivisor(divisor, kModByZero);
            MakeInt64(*this, Remainder<int64_t>(v64, divisor));
        } else {
            MakeReal(*this, std::fmod(static_cast<double>(v64), ModuloDivisor(rhs)));
        }
        return *this;
    case VALUE_BOOL:
    case VALUE_REAL:
        if (rk == VALUE_PTR) break;
        kind = VALUE_REAL;
        val = std::fmod(val, ModuloDivisor(rhs));
        return *this;
    default:
        break;
    }
    ZubOpError("%=", *this, rhs);
    return *this;
}

ZubRValue ZubArithmetic(ZubArith op, const ZubRValue& left, const ZubRValue& right) {
    ZubRValue result(left);
    switch (op) {
    case ZubArith::Add: result += right; break;
    case ZubArith::Subtract: result -= right; break;
    case ZubArith::Multiply: result *= right; break;
    case ZubArith::Divide: result /= right; break;
    case ZubArith::Modulo: result %= right; break;
    }
    return result;
}

// --- bitwise or, increment and decrement -------------------------------------------

ZubRValue& ZubRValue::operator|=(int rhs) {
    switch (Kind()) {
    case VALUE_INT32: MakeInt32(*this, v32 | rhs); return *this;
    case VALUE_INT64: MakeInt64(*this, v64 | rhs); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeInt64(*this, INT64_RValue(this) | rhs); return *this;
    default: ZubOpError("|=", *this, ZubRValue(rhs)); return *this;
    }
}

ZubRValue& ZubRValue::operator|=(long long rhs) {
    switch (Kind()) {
    case VALUE_INT32: MakeInt32(*this, v32 | static_cast<int32_t>(rhs)); return *this;
    case VALUE_INT64: MakeInt64(*this, v64 | rhs); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeInt64(*this, INT64_RValue(this) | rhs); return *this;
    default: ZubOpError("|=", *this, ZubInt64Value(rhs)); return *this;
    }
}

ZubRValue& ZubRValue::StepSlow(int step, const char* opText) {
    switch (Kind()) {
    case VALUE_STRING: StringBecomesReal(*this, REAL_RValue_Ex(this) + step); return *this;
    case VALUE_INT32: MakeInt32(*this, Add32(v32, step)); return *this;
    case VALUE_INT64: MakeInt64(*this, Add64(v64, step)); return *this;
    case VALUE_BOOL:
    case VALUE_REAL: MakeReal(*this, val + step); return *this;
    default: ZubOpError(opText, *this, *this); return *this;
    }
}

// --- element access ------------------------------------------------------------

const ZubRValue& ZubRValue::operator[](int index) const {
    // What an out-of-range read yields once its report returns.
    static const ZubRValue outOfRange = ZubRValue(0);
    if (Kind() != VALUE_ARRAY || pArray == nullptr) {
        ZubError("trying to index variable that is not an array");
        return *this;
    }
    if (index < 0 || index >= pArray->length) {
        ZubError("index out of bounds request %d maximum size is %d", index, pArray->length);
        return outOfRange;
    }
    return static_cast<const ZubRValue&>(pArray->m_Array[index]);
}

ZubRValue& ZubRValue::operator()(int index) {
    RValue* element = ARRAY_LVAL_RValue(this, index);
    PushContextStack(pArray->m_pHolder);
    return static_cast<ZubRValue&>(*element);
}

// --- errors and text ---------------------------------------------------------------

void ZubOpError(const char* opText, const ZubRValue& lhs, const ZubRValue& rhs) {
    ZubStrBuilder left;
    ZubStrBuilder right;
    left << lhs;
    right << rhs;
    ZubError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", opText, left.GetText(),
             static_cast<int>(lhs.Kind()), right.GetText(), static_cast<int>(rhs.Kind()));
}

char* ZubStrBuilder::ensureSpace(int n) {
    const int64_t needed = static_cast<int64_t>(m_length) + n;
    if (static_cast<int64_t>(m_capacity) - m_length - 1 < n) {
        if (needed >= static_cast<int64_t>(kMaxBuilderText)) {
            MemoryManager::ReportAllocFailure(static_cast<size_t>(needed));
            std::abort();
        }
        int64_t capacity = static_cast<int64_t>(m_capacity != 0 ? m_capacity : n) * 3 / 2;
        if (capacity < needed) capacity = needed * 3 / 2;
        if (capacity > 0x7FFFFFFF) capacity = 0x7FFFFFFF;
        char* block = static_cast<char*>(ZubAlloc(static_cast<size_t>(capacity)));
        if (m_pText != nullptr) {
            std::memcpy(block, m_pText, static_cast<size_t>(m_capacity));
            ZubFree(m_pText);
        }
        m_pText = block;
        m_capacity = static_cast<int32_t>(capacity);
    }
    return m_pText + m_length;
}

ZubStrBuilder& ZubStrBuilder::operator<<(const ZubRValue& value) {
    int capacity = 256;
    char* buffer = static_cast<char*>(ZubAlloc(static_cast<size_t>(capacity)));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, &value);
    const int length = static_cast<int>(cursor - buffer);
    std::memcpy(ensureSpace(length + 1), buffer, static_cast<size_t>(length) + 1);
    m_length += length;
    ZubFree(buffer);
    return *this;
}

ZubStrBuilder::~ZubStrBuilder() {
    if (m_pText != nullptr) ZubFree(m_pText);
    m_pText = nullptr;
    m_capacity = 0;
    m_length = 0;
}
