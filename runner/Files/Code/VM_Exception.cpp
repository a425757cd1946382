// Script exceptions of compiled code: the engine error struct, the
// unhandled-exception handler and the end of an exception nothing caught.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Function/Function_File.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

RValue Undefined() {
    RValue none;
    none.v64 = 0;
    none.flags = 0;
    none.kind = VALUE_UNDEFINED;
    return none;
}

}  // namespace

RValue g_unhandledException = Undefined();
bool g_fJSONErrors = false;

namespace {

constexpr uint32_t MEMBER_FLAGS = ERV_Enumerable | ERV_Configurable | ERV_Writable;
constexpr int REPORT_RULE_LENGTH = 92;
constexpr const char* ERROR_CLASS = "ZubKezException";

// The per-exception prototype of an engine error struct.
ZubObjectBase* NewErrorPrototype() {
    ZubObjectBase* prototype = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_SHARED_PROTO);
    prototype->m_pClassName = "[[ZubKezException]]";
    prototype->m_objFlags |= OBJ_FLAG_EXTENSIBLE;
    return prototype;
}

void AddString(ZubObjectBase* error, const char* name, const char* text) {
    ZubRValue value;
    ZubSetString(&value, text);
    error->Add(name, value, MEMBER_FLAGS);
}

// "stacktrace": one string per frame, filled from the last element down;
// each text is freed once copied.
void AddStackTrace(ZubObjectBase* error, char** stack, int count) {
    ZubRValue trace;
    CreateArray(&trace, 0);
    for (int i = count - 1; i >= 0; --i) {
        ZubRValue frame;
        ZubSetString(&frame, stack[i]);
        SET_RValue(&trace, &frame, error, i);
        MemoryManager::Free(stack[i], false);
        stack[i] = nullptr;
    }
    error->Add("stacktrace", trace, MEMBER_FLAGS);
}

bool IsErrorStruct(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_pClassName != nullptr &&
           std::string(value.pObj->m_pClassName) == ERROR_CLASS;
}

std::string TextOf(const RValue* value) {
    int capacity = 64;
    char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, true));
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, value);
    std::string text(buffer);
    MemoryManager::Free(buffer, false);
    return text;
}

std::string MemberText(ZubObjectBase* object, const char* name) {
    const RValue* member = object->FindValue(name);
    return member != nullptr ? TextOf(member) : std::string();
}

std::string ErrorStructText(ZubObjectBase* error) {
    const std::string rule(REPORT_RULE_LENGTH, '#');
    std::string text = rule + "\n" + MemberText(error, "longMessage");
    if (text.back() != '\n') text += '\n';
    text += rule + "\n";
    const RValue* trace = error->FindValue("stacktrace");
    const int frames = trace != nullptr ? ArrayGetLength(trace) : 0;
    for (int i = 0; i < frames; ++i) text += TextOf(&trace->pArray->m_Array[i]) + "\n";
    return text;
}

// The installed handler decides the exit status; errors are off afterwards.
int RunUnhandledHandler(const ZubKezException& e) {
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    ZubRValue exception(*e.GetExceptionObject());
    ZubRValue* args[1] = {&exception};
    ZubRValue result;
    ZubKez_CallMethod(global, global, result, 1, g_unhandledException, args);
    g_fSuppressErrors = 1;
    return INT32_RValue(&result);
}

void WriteJsonError(const RValue& value) {
    RValue args[2];
    args[0] = value;
    args[1].val = 1.0;
    args[1].flags = 0;
    args[1].kind = VALUE_BOOL;
    ZubRValue json;
    F_JsonEncodeExt(json, nullptr, nullptr, 2, args);
    fprintf(stderr, "FATAL ERROR:\n%s\n", json.pRefString->get());
}

[[noreturn]] void EndProcess(int status) {
    try {
        Quit();
    } catch (...) {
    }
    fflush(stdout);
    std::exit(status);
}

bool IsIndexKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL || kind == VALUE_REF;
}

// Reports a handler that cannot be called (undefined removes the handler).
void CheckHandler(const RValue& handler) {
    const uint32_t kind = handler.Kind();
    if (kind == VALUE_UNDEFINED) return;
    if (IsIndexKind(kind)) {
        const int index = kind == VALUE_REF ? static_cast<int32_t>(handler.v64) : INT32_RValue(&handler);
        if (!Code_ValidCallableIndex(index)) ZubError("attempting to call invalid function with script index %d", index);
        return;
    }
    if (kind == VALUE_OBJECT && RValue_IsCallable(&handler)) return;
    if (kind != VALUE_OBJECT && kind != VALUE_STRING && kind != VALUE_NULL && kind != VALUE_UNSET)
        ZubError("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
    ZubError("argument needs to be callable");
}

bool HoldsObject(const RValue& value) { return value.Kind() == VALUE_OBJECT && value.pObj != nullptr; }

}  // namespace

ZubKezException::ZubKezException(CInstance*, CInstance*, const char* message, const char* longMessage,
                                 const char* script, int line, char** stack, int count) {
    ZubObjectBase* error = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    error->m_pClassName = ERROR_CLASS;
    error->m_pProto = NewErrorPrototype();
    DeterminePotentialRoot(error, error->m_pProto);
    AddString(error, "message", message);
    AddString(error, "longMessage", longMessage);
    AddString(error, "script", script);
    error->Add("line", static_cast<double>(line), MEMBER_FLAGS);
    AddStackTrace(error, stack, count);
    m_value = error;
}

std::string ZubUncaughtExceptionText(const RValue& value) {
    if (IsErrorStruct(value)) return ErrorStructText(value.pObj);
    return TextOf(&value) + "\n";
}

void ZubCatchKezException(const ZubKezException& e) {
    int status = 1;
    if (RValue_IsCallable(&g_unhandledException))
        status = RunUnhandledHandler(e);
    else if (g_fJSONErrors)
        WriteJsonError(*e.GetExceptionObject());
    else
        Error_Show(ZubUncaughtExceptionText(*e.GetExceptionObject()).c_str(), true);
    EndProcess(status);
}

void ZubCatchUnhandledCPUException() {
    dbg_csol.Output("A native exception was not handled\n");
    dbg_csol.Output("Kez Callstack is :-\n");
    for (const SZubStackTrace* frame = SZubStackTrace::s_pStart; frame != nullptr; frame = frame->pPrev)
        dbg_csol.Output("%s (line %d)\n", frame->pName, frame->line);
    throw;
}

void F_ExceptionUnhandledHandler(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue handler = argc > 0 ? args[0] : Undefined();
    CheckHandler(handler);
    if (HoldsObject(g_unhandledException)) RemoveGlobalObject(g_unhandledException.pObj);
    if (HoldsObject(handler)) AddGlobalObject(handler.pObj);
    COPY_RValue(&result, &g_unhandledException);
    COPY_RValue(&g_unhandledException, &handler);
}
