// The call interface of compiled code: the link record and its tables,
// stack-trace frames, argument blocks, calls by callable index, script
// exceptions and with-loops.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/ZubObject.h"

struct CInstance;

// An object event or room code; scripts have the PFUNC_KEZ signature.
using PFUNC_KEZ_EVENT = void (*)(CInstance* self, CInstance* other);

// --- the link record ---------------------------------------------------------

// One variable name of the compiled code; id is -1 until the join gives it
// its slot (100000 and above: a fixed member slot).
struct VariableLink {
    const char* name;
    int32_t id;
};

// One callable name of the compiled code; the join writes its index.
struct BuiltinLink {
    const char* name;
    int32_t index;
};

// The callable index of a compiled script.
struct ScriptLink {
    const char* name;
    int32_t id;
};

// One compiled function. The name's prefix says how it is called:
// "kez_Script_" and "kez_GlobalScript_" take the PFUNC_KEZ signature,
// everything else ("kez_Object_...") the PFUNC_KEZ_EVENT one.
struct CompiledFunctionEntry {
    const char* name;
    void (*pFunc)();
    ScriptLink* pScript;

    PFUNC_KEZ Script() const { return reinterpret_cast<PFUNC_KEZ>(pFunc); }
    PFUNC_KEZ_EVENT Event() const { return reinterpret_cast<PFUNC_KEZ_EVENT>(pFunc); }
};

struct SZubStackTrace;

// What the compiled code hands the runner at start-up.
struct SLLVMVars {
    const uint8_t* pGameData;  // null: read the game data file
    uint32_t gameDataLength;
    int32_t numGlobalVariables;
    int32_t numInstanceVariables;
    uint32_t numCompiledFunctions;
    VariableLink** pVariables;            // null-terminated
    BuiltinLink** pBuiltins;              // null-terminated
    CompiledFunctionEntry* pCompiledFunctions;  // numCompiledFunctions entries
    SZubStackTrace** ppStackTraceHead;
};

// Fills the link record; provided by the compiled code (the game, or a test
// program), not by the runner.
int InitLLVM(SLLVMVars* vars);

// --- frames and argument blocks ----------------------------------------------

// One frame of the script stack trace, on the native stack of each running
// compiled function; the newest frame is the head.
struct SZubStackTrace {
    SZubStackTrace* pPrev;
    const char* pName;
    int line;  // 0-based

    static inline SZubStackTrace* s_pStart = nullptr;

    SZubStackTrace(const char* name, int startLine) : pPrev(s_pStart), pName(name), line(startLine) { s_pStart = this; }
    ~SZubStackTrace() { s_pStart = pPrev; }
    SZubStackTrace(const SZubStackTrace&) = delete;
    SZubStackTrace& operator=(const SZubStackTrace&) = delete;
};

// The arguments of a compiled script that declares parameters: max(passed,
// declared) counted copies, the missing ones undefined. One block holds the
// pointers and then the values; a small block lives inside the object (on
// the caller's stack), a larger one on the heap.
struct ZubLocalArgs {
    static constexpr int INLINE_COUNT = 4;

    int32_t count;
    ZubRValue** block;
    ZubRValue* values;  // the values the pointers point at, in order

    ZubLocalArgs(int argc, int declared, ZubRValue** args)
        : count(std::max({argc, declared, 0})), block(nullptr), values(nullptr) {
        if (count == 0) return;
        if (count > INLINE_COUNT) {
            AllocBlock();
            values = reinterpret_cast<ZubRValue*>(block + count);
        } else {
            block = m_inlinePointers;
            values = reinterpret_cast<ZubRValue*>(m_inlineValues);
        }
        Fill(argc, args);
    }
    ~ZubLocalArgs() {
        for (int i = 0; i < count; ++i) {
            FREE_RValue(&values[i]);
            values[i].v64 = 0;
            values[i].flags = 0;
            values[i].kind = VALUE_UNDEFINED;
        }
        if (count > INLINE_COUNT) FreeBlock();
    }
    ZubLocalArgs(const ZubLocalArgs&) = delete;
    ZubLocalArgs& operator=(const ZubLocalArgs&) = delete;

    ZubRValue& operator[](int i) const { return values[i]; }

private:
    // Counted copies of the passed values, then undefined ones.
    void Fill(int argc, ZubRValue** args) {
        for (int i = 0; i < count; ++i) {
            if (i < argc) {
                ZubRValue::__localCopy_nodest(&values[i], args[i]);
            } else {
                values[i].v64 = 0;
                values[i].flags = 0;
                values[i].kind = VALUE_UNDEFINED;
            }
            block[i] = &values[i];
        }
    }
    // A block on the heap for more than INLINE_COUNT values.
    void AllocBlock();
    void FreeBlock();

    ZubRValue* m_inlinePointers[INLINE_COUNT];
    alignas(ZubRValue) unsigned char m_inlineValues[INLINE_COUNT * sizeof(ZubRValue)];
};

// The locals of an interpreted call: null for n <= 0, else an object with n
// variable slots and class name "Locals".
ZubObjectBase* ZubAllocLocalStackNew(int n);

// --- calls ------------------------------------------------------------------

// The built-in call: the result is released and made undefined, g_pFunction
// names the entry while the handler runs. The index must be a registry index.
inline void ZubKez_CallBuiltin(CInstance* self, CInstance* other, RValue& result, int argc, int index,
                               RValue* args) {
    struct CurrentFunction {
        RFunction* previous = g_pFunction;
        ~CurrentFunction() { g_pFunction = previous; }
    } restore;
    FREE_RValue(&result);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
    g_pFunction = &the_functions[index];
    g_pFunction->function(result, self, other, argc, args);
}

// Calls the callable index: a built-in, a script or an extension function,
// chosen by the index range; an index naming nothing is a script error.
ZubRValue* ZubKez_CallIndex(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                            ZubRValue** args);

// Calls built-in index with the values bit-copied into a native array (the
// callee only reads them). Indices outside the registry dispatch by range.
inline ZubRValue* ZubKez_CallLegacyFunction(CInstance* self, CInstance* other, ZubRValue& result, int argc,
                                            int index, ZubRValue** args) {
    constexpr int MAX_STACK_ARGS = 16;
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(the_numb) || argc > MAX_STACK_ARGS)
        return ZubKez_CallIndex(self, other, result, argc, index, args);
    RValue copies[MAX_STACK_ARGS];
    for (int i = 0; i < argc; ++i) copies[i] = *args[i];
    ZubKez_CallBuiltin(self, other, result, argc, index, copies);
    return &result;
}

// Calls a method value, or a callable index held by a number or a script
// reference; anything else raises "argument is not a method, unable to call".
ZubRValue* ZubKez_CallMethod(CInstance* self, CInstance* other, ZubRValue& result, int argc, const RValue& callee,
                             ZubRValue** args);
// Calls script (index, less 100000 when at or above it); an index naming no
// script leaves the result untouched. The result starts as the number 0.
ZubRValue* ZubKez_CallScriptFunction(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                                     ZubRValue** args);
// Calls extension function (index - 500000) with counted copies of the
// arguments, released afterwards; the callee writes the result.
ZubRValue* ZubKez_CallExtensionFunction(CInstance* self, CInstance* other, ZubRValue& result, int argc, int index,
                                        ZubRValue** args);

// Whether the index names a callable: a built-in, 100000 + an existing
// script, or 500001 and above for an existing extension function.
bool Code_ValidCallableIndex(int index);
// Whether a value can be called.
bool RValue_IsCallable(const RValue* value);
// An empty hook of compiled code.
void ZubKez_Check();

// script_execute(script, arguments...).
void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The argument count of the running script call.
extern int g_ArgumentCount;
// 1 while `new` runs a constructor; each constructor's static link takes one.
extern int g_ZubCConstructorCalledFromNew;

// --- exceptions --------------------------------------------------------------

// The native exception of script code: it carries the thrown value (a
// counted copy, released with the exception).
struct ZubKezException {
    explicit ZubKezException(const ZubRValue& value) : m_value(value) {}
    // An engine error: a "ZubKezException" struct with message, longMessage,
    // script, line and stacktrace. Takes over the count stack texts (heap
    // copies) and frees them.
    ZubKezException(CInstance* self, CInstance* other, const char* message, const char* longMessage,
                    const char* script, int line, char** stack, int count);

    const ZubRValue* GetExceptionObject() const { return &m_value; }
    operator const ZubRValue&() const { return m_value; }

private:
    ZubRValue m_value;
};

// An engine error raised as a script exception; what() is the bare message.
struct ZubErrorException : ZubKezException {
    ZubErrorException(CInstance* self, CInstance* other, const char* message, const char* longMessage,
                      const char* script, int line, char** stack, int count)
        : ZubKezException(self, other, message, longMessage, script, line, stack, count), m_message(message) {}

    const char* what() const { return m_message.c_str(); }

private:
    std::string m_message;
};

// The game's unhandled-exception handler (undefined when none).
extern RValue g_unhandledException;
// "-jsonErrors": uncaught exceptions are written as JSON on standard error.
extern bool g_fJSONErrors;

// The report of an exception nothing caught: for an engine error a line of
// 92 '#', the long message, the line again and one stack frame per line;
// for any other value its text and a newline.
std::string ZubUncaughtExceptionText(const RValue& value);
// Handles an exception nothing caught: the handler decides the exit status,
// else the error is shown (or written as JSON) and the status is 1. Ends the
// process.
[[noreturn]] void ZubCatchKezException(const ZubKezException& e);
// Reports a native exception nothing caught with the script call stack,
// then rethrows it.
[[noreturn]] void ZubCatchUnhandledCPUException();

// exception_unhandled_handler(handler): installs the handler (undefined
// removes it) and returns the previous one.
void F_ExceptionUnhandledHandler(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// --- with-loops --------------------------------------------------------------

// The targets of one compiled with-loop, taken from the last to the first;
// entry 0 is a null end marker.
struct SWithIterator {
    ZubObjectBase* m_pOldSelf = nullptr;
    ZubObjectBase* m_pOldOther = nullptr;
    ZubObjectBase** m_pTargets = nullptr;
    ZubObjectBase** m_pPosition = nullptr;

    SWithIterator() = default;
    ~SWithIterator();
    SWithIterator(const SWithIterator&) = delete;
    SWithIterator& operator=(const SWithIterator&) = delete;
};

// Sets up the loop; with at least one target self is already the first and
// other the old self. Returns the number of targets; the body runs only when
// it is above 0.
int ZubKez_NewWithIterator(SWithIterator* it, CInstance** self, CInstance** other, const RValue& target);
// The object-index case.
int ZubKez_NewWithIteratorEx(SWithIterator* it, CInstance** self, CInstance** other, int objectIndex);
// Takes the next target into self; false when the loop is over.
bool ZubKez_WithIteratorNext(SWithIterator* it, CInstance** self);
// Frees the targets and restores self and other.
void ZubKez_DeleteWithIterator(SWithIterator* it, CInstance** self, CInstance** other);
