// The argument readers of built-ins.
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Conversion.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/Instance_Class.h"
#include "Platform/MemoryManager.h"

namespace {

const char* BuiltinName() { return GetFunctionName(g_pFunction); }

void ReportType(const RValue* arg, int index, const char* expecting) {
    ZubError("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), index + 1, KindName(arg), expecting);
}

bool InstanceId(const RValue* arg, int64_t* id) {
    const ZubObjectBase* object = arg->pObj;
    if (object == nullptr || object->m_kind != OBJECT_KIND_CINSTANCE) return false;
    *id = static_cast<const CInstance*>(object)->i_id;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* TextOf(const RValue* arg) { return arg->pRefString != nullptr ? arg->pRefString->get() : nullptr; }

// A string whose text starts with a digit, converted by ToNumber.
bool NumberFromDigitText(const RValue* arg, RValue* number, bool hex64) {
    const char* text = TextOf(arg);
    if (text == nullptr || !IsDigit(text[0])) return false;
    return F_JS_ToNumber(number, arg, hex64) == 0;
}

double ReadReal(const RValue* arg, int index) {
    RValue number;
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return arg->val;
    case VALUE_STRING:
        if (NumberFromDigitText(arg, &number, false)) return ReadReal(&number, index);
        break;
    case VALUE_INT32:
    case VALUE_REF: return arg->v32;
    case VALUE_INT64: return static_cast<double>(arg->v64);
    default: break;
    }
    ReportType(arg, index, "Number (ZubGR)");
    return 0.0;
}

int32_t LowBits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

int32_t ReadInt32(const RValue* arg, int index) {
    RValue number;
    int64_t id;
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return LowBits(DoubleToInt64(arg->val));
    case VALUE_STRING:
        if (NumberFromDigitText(arg, &number, false)) return ReadInt32(&number, index);
        break;
    case VALUE_OBJECT:
        if (InstanceId(arg, &id)) return LowBits(id);
        break;
    case VALUE_INT32:
    case VALUE_REF: return arg->v32;
    case VALUE_INT64: return LowBits(arg->v64);
    default: break;
    }
    ReportType(arg, index, "Number (ZubGI32)");
    return 0;
}

uint32_t ReadUint32(const RValue* arg, int index) {
    RValue number;
    int64_t id;
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (arg->val < 0.0) return static_cast<uint32_t>(DoubleToInt32(arg->val));
        return static_cast<uint32_t>(DoubleToInt64(arg->val));
    case VALUE_STRING:
        if (NumberFromDigitText(arg, &number, false)) return ReadUint32(&number, index);
        break;
    case VALUE_OBJECT:
        if (InstanceId(arg, &id)) return static_cast<uint32_t>(id);
        break;
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64: return static_cast<uint32_t>(arg->v64);
    default: break;
    }
    ReportType(arg, index, "Number (ZubGU32)");
    return 0;
}

int64_t ReadInt64(const RValue* arg, int index) {
    RValue number;
    int64_t id;
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return DoubleToInt64(arg->val);
    case VALUE_STRING:
        if (NumberFromDigitText(arg, &number, true)) return ReadInt64(&number, index);
        break;
    case VALUE_OBJECT:
        if (InstanceId(arg, &id)) return id;
        break;
    case VALUE_INT32:
    case VALUE_REF: return arg->v32;
    case VALUE_INT64: return arg->v64;
    default: break;
    }
    ReportType(arg, index, "Number");
    return 0;
}

// A digit, or '-' then a digit.
bool StartsLikeNumber(const char* text) {
    return text != nullptr && (IsDigit(text[0]) || (text[0] == '-' && IsDigit(text[1])));
}

float ReadFloat(const RValue* arg, int index) {
    RValue number;
    int64_t id;
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return static_cast<float>(arg->val);
    case VALUE_STRING:
        if (StartsLikeNumber(TextOf(arg)) && F_JS_ToNumber(&number, arg, false) == 0) return ReadFloat(&number, index);
        break;
    case VALUE_OBJECT:
        if (InstanceId(arg, &id)) return static_cast<float>(id);
        break;
    case VALUE_INT32:
    case VALUE_REF: return static_cast<float>(arg->v32);
    case VALUE_INT64: return static_cast<float>(arg->v64);
    default: break;
    }
    ReportType(arg, index, "Number (ZubGF)");
    return 0.0f;
}

bool ReadBool(const RValue* arg, int index) {
    switch (arg->Kind()) {
    case VALUE_REAL: return arg->val > 0.5;
    case VALUE_BOOL: return arg->val != 0.0;
    case VALUE_OBJECT:
    case VALUE_PTR: return arg->ptr != nullptr;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32:
    case VALUE_REF: return arg->v32 > 0;
    case VALUE_INT64: return arg->v64 > 0;
    default: break;
    }
    ReportType(arg, index, "Boolean (ZubGB)");
    return false;
}

bool HasTextForm(uint32_t kind) {
    switch (kind) {
    case VALUE_REAL:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: return true;
    default: return false;
    }
}

// The text form of the value in nursery memory.
const char* TextFormInNursery(const RValue* value) {
    int capacity = 16;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, "Files/Code/Code_Main", 2021, false));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, value);
    const size_t length = static_cast<size_t>(cursor - buffer);
    char* text = static_cast<char*>(NurseryAlloc(length + 1));
    std::memcpy(text, buffer, length + 1);
    MemoryManager::Free(buffer, false);
    return text;
}

// The expected reference kind's index held by the argument, or -1.
int32_t ReadRefIndex(const RValue* args, int index, uint32_t code, bool allowBad) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
        if (!allowBad)
            ZubError("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), index + 1, KindName(arg),
                     RefName(code));
        return -1;
    case VALUE_REF: {
        const uint32_t argCode = static_cast<uint32_t>(static_cast<uint64_t>(arg->v64) >> 32);
        if (argCode == code) return arg->v32;
        if (!allowBad)
            ZubError("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), index + 1, RefName(argCode),
                     RefName(code));
        return -1;
    }
    default: return ZubGetInt32(args, index);
    }
}

bool IsBadRefKind(const RValue* arg, uint32_t code) {
    const uint32_t kind = arg->Kind();
    if (kind == VALUE_UNDEFINED || kind == VALUE_OBJECT) return true;
    return kind == VALUE_REF && static_cast<uint32_t>(static_cast<uint64_t>(arg->v64) >> 32) != code;
}

}  // namespace

double ZubGetReal(const RValue* args, int index) { return ReadReal(&args[index], index); }
int32_t ZubGetInt32(const RValue* args, int index) { return ReadInt32(&args[index], index); }
uint32_t ZubGetUint32(const RValue* args, int index) { return ReadUint32(&args[index], index); }
int64_t ZubGetInt64(const RValue* args, int index) { return ReadInt64(&args[index], index); }
float ZubGetFloat(const RValue* args, int index) { return ReadFloat(&args[index], index); }
bool ZubGetBool(const RValue* args, int index) { return ReadBool(&args[index], index); }

void* ZubGetPtr(const RValue* args, int index) {
    const RValue* arg = &args[index];
    if (arg->Kind() == VALUE_PTR) return arg->ptr;
    ReportType(arg, index, "Pointer");
    return nullptr;
}

int64_t ZubGetPtrOrInt(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
    case VALUE_REAL: return DoubleToInt64(arg->val);
    case VALUE_PTR:
    case VALUE_INT64: return arg->v64;
    case VALUE_INT32:
    case VALUE_REF: return arg->v32;
    default: break;
    }
    ReportType(arg, index, "Number or Pointer");
    return -1;
}

const char* ZubGetString(const RValue* args, int index) {
    const RValue* arg = &args[index];
    const uint32_t kind = arg->Kind();
    if (kind == VALUE_STRING) {
        const char* text = TextOf(arg);
        return text != nullptr ? text : "";
    }
    if (HasTextForm(kind)) return TextFormInNursery(arg);
    ReportType(arg, index, "String (ZubGS)");
    return "";
}

RefDynamicArrayOfRValue* ZubGetArray(const RValue* args, int index, bool refuseImmutable) {
    const RValue* arg = &args[index];
    if (arg->Kind() != VALUE_ARRAY) {
        ZubError("%s :: argument %d is not an array", BuiltinName(), index);
        return nullptr;
    }
    if (refuseImmutable && arg->pArray != nullptr && (arg->pArray->m_flags & ARRAY_FLAG_IMMUTABLE) != 0) {
        ZubError("%s :: argument %d cannot be an immutable array", BuiltinName(), index);
        return nullptr;
    }
    return arg->pArray;
}

ZubObjectBase* ZubGetStruct(const RValue* args, int index) {
    const RValue* arg = &args[index];
    if (arg->kind == VALUE_OBJECT && arg->pObj != nullptr) {
        if (arg->pObj->m_kind != OBJECT_KIND_CINSTANCE) return arg->pObj;
        ZubError("%s argument %d cannot be an instance", BuiltinName(), index + 1);
        return nullptr;
    }
    ZubError("%s argument %d incorrect type (%s) needs to be a struct", BuiltinName(), index + 1, KindName(arg));
    return nullptr;
}

namespace {

// A script index: a number, int32, int64 or bool, or a script reference.
bool IsScriptIndex(const RValue* arg) {
    switch (arg->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    case VALUE_REF: return static_cast<uint32_t>(static_cast<uint64_t>(arg->v64) >> 32) == REF_SCRIPT;
    default: return false;
    }
}

}  // namespace

RValue* ZubGetMethod(RValue* args, int index, CInstance* self, CInstance* other) {
    RValue* arg = &args[index];
    if (!RValue_IsCallable(arg)) {
        ZubError("%s :: argument %d is neither a method or a function", BuiltinName(), index);
        return nullptr;
    }
    if (!IsScriptIndex(arg)) return arg;
    RValue methodArgs[2];
    methodArgs[0].v64 = 0;
    methodArgs[0].flags = 0;
    methodArgs[0].kind = VALUE_UNDEFINED;
    methodArgs[1].val = static_cast<double>(INT64_RValue(arg));
    methodArgs[1].flags = 0;
    methodArgs[1].kind = VALUE_REAL;
    auto* method = static_cast<RValue*>(NurseryAlloc(sizeof(RValue)));
    method->v64 = 0;
    method->flags = 0;
    method->kind = VALUE_UNDEFINED;
    F_Method(*method, self, other, 2, methodArgs);
    return method;
}

int32_t ZubGetRef(const RValue* args, int index, uint32_t code, int32_t maximum, void* const* table, bool skipCheck,
                  bool allowBad) {
    const int32_t ref = ReadRefIndex(args, index, code, allowBad);
    if (IsBadRefKind(&args[index], code) || skipCheck) return ref;
    if (ref < 0 || ref >= maximum || (table != nullptr && table[ref] == nullptr))
        ZubError("%s argument %d invalid reference to (%s) - requested %d max is %d", BuiltinName(), index + 1,
                 RefName(code), ref, maximum);
    return ref;
}

int32_t ZubGetRef(const RValue* args, int index, uint32_t code, ZubRefValidator validator, bool skipCheck,
                  bool allowBad) {
    const int32_t ref = ReadRefIndex(args, index, code, allowBad);
    if (IsBadRefKind(&args[index], code) || skipCheck || validator == nullptr) return ref;
    if (!validator(ref))
        ZubError("%s argument %d invalid reference to (%s) - requested %d", BuiltinName(), index + 1, RefName(code),
                 ref);
    return ref;
}
