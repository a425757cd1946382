// The game-script layer: game scripts, script-file bodies and object events
// written in C++, one line per script statement.
//
//     KEZ_VAR(hp);
//     KEZ_FN(instance_destroy);
//
//     KEZ_SCRIPT(scr_take_damage, dmg) {       // kez_Script_scr_take_damage
//         self[hp] -= dmg;                      // member of self, by slot
//         if (self[hp] <= 0) instance_destroy(); // built-in, by registry index
//         return undefined;
//     }
//
// Declaring a script or event registers it in the code table (g_KezFuncs).
// KEZ_VAR and KEZ_FN name a variable or callable in the file; the link behind
// a name is one object for the whole program, resolved by the join. Every
// member access, call and with-loop records its source line in the frame.
//
// Unity builds: a file's names live in a namespace of their own, named after
// KEZ_UNIT_ID (the build defines it per file with UNITY_BUILD_UNIQUE_ID), so
// two files of one unit may both name hp. Script bodies find them first;
// other code of a file built alone (tests) reaches them with
// `using namespace KEZ_UNIT_NS;`.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <source_location>
#include <type_traits>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Variable/Variable_BuiltIn.h"

// The proxies of the layer derive from it, so that argument-dependent
// lookup finds the value operators (global, beside ZubRValue) from any
// namespace.
struct KezValueProxy {};

namespace kez {

using Loc = std::source_location;

// A string literal as a template argument.
template <std::size_t N>
struct Name {
    char text[N];
    consteval Name(const char (&literal)[N]) { std::copy_n(literal, N, text); }
};

// Stores the 0-based source line into the innermost stack-trace frame.
inline void SetLine(const Loc& loc) {
    if (SZubStackTrace* frame = SZubStackTrace::s_pStart) frame->line = static_cast<int>(loc.line()) - 1;
}

// --- links -------------------------------------------------------------------

// The link of one variable name; registered for the join when made.
struct Var : VariableLink {
    explicit Var(const char* name);
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};
template <Name N>
inline Var var_link{N.text};

// A variable named in a script statement; records the statement's line.
struct VarAt {
    const Var& var;
    VarAt(const Var& v, Loc loc = Loc::current()) : var(v) { SetLine(loc); }
    int id() const { return var.id; }
};

// The link of one callable name (a built-in, script or extension function).
struct FnLink : BuiltinLink {
    explicit FnLink(const char* name);
    FnLink(const FnLink&) = delete;
    FnLink& operator=(const FnLink&) = delete;
};
template <Name N>
inline FnLink fn_link{N.text};

// The callable index of a compiled script.
struct ScriptLinkOf : ScriptLink {
    explicit ScriptLinkOf(const char* name) : ScriptLink{name, -1} {}
};
template <Name N>
inline ScriptLinkOf script_link{N.text};

// One compiled function of the code table; registered when made.
struct Registration {
    Registration(const char* name, void (*function)(), ScriptLink* script);
};

// Fills the link record from everything registered, in name order (the
// order tools/iosbuild writes): the variable, callable and code tables, the
// counts and the stack-trace head. A script's link starts as 100000 + its
// position. Returns 0. The game's InitLLVM calls it.
int InitLinkRecord(SLLVMVars* vars);

// --- values ------------------------------------------------------------------

class Value;
class ArgRef;
class Member;
class TargetMember;

struct UndefinedT {
    operator Value() const;
};
inline constexpr UndefinedT undefined{};

// A script value with the conveniences of script code: truth (`if (v)`),
// unary minus and member access of a struct or instance value (`s[name]`).
class Value : public ZubRValue {
public:
    using ZubRValue::ZubRValue;
    using ZubRValue::operator=;
    using ZubRValue::operator[];
    Value() = default;
    Value(const ZubRValue& other) : ZubRValue(other) {}
    Value(const Value& other) = default;
    // The value a script exception carries (a catch's variable).
    Value(const ZubKezException& e) : ZubRValue(*e.GetExceptionObject()) {}
    Value& operator=(const Value& other) {
        ZubRValue::operator=(other);
        return *this;
    }

    explicit operator bool() const { return BOOL_RValue(this); }
    Value operator-() const { return *this * -1; }
    TargetMember operator[](VarAt name) const;
};
using var = Value;

inline UndefinedT::operator Value() const {
    Value value;
    value.v64 = 0;
    value.kind = VALUE_UNDEFINED;
    return value;
}

class Script;
struct Inst;

// A value passed to a call: borrows a value the caller holds, or holds its
// own (numbers, member reads) for the time of the call.
class ArgRef {
public:
    ArgRef(const ZubRValue& value) : m_pValue(&value) {}
    ArgRef(int value) : ArgRef(static_cast<double>(value)) {}
    ArgRef(double value) : m_pValue(&m_own) { OwnNumber(value, VALUE_REAL); }
    ArgRef(bool value) : m_pValue(&m_own) { OwnNumber(value ? 1.0 : 0.0, VALUE_BOOL); }
    ArgRef(long long value);
    ArgRef(const Inst& instance);
    ArgRef(const ZubKezException& e) : m_pValue(e.GetExceptionObject()) {}
    ArgRef(const char*) = delete;  // string literals are "text"_kz
    // Anything else that reads as a value: members, elements, scripts,
    // undefined.
    template <typename T>
        requires(!std::is_base_of_v<ZubRValue, T> && !std::is_arithmetic_v<T> && std::is_convertible_v<const T&, Value>)
    ArgRef(const T& value) : m_pValue(&m_own) {
        Own(Value(value));
    }
    ~ArgRef() {
        if (m_pValue == &m_own) FREE_RValue(&m_own);
    }
    ArgRef(const ArgRef&) = delete;
    ArgRef& operator=(const ArgRef&) = delete;

    const ZubRValue& value() const { return *m_pValue; }
    ZubRValue* pointer() const { return const_cast<ZubRValue*>(m_pValue); }

private:
    void OwnNumber(double number, uint32_t kind) {
        m_own.val = number;
        m_own.kind = kind;
    }
    void Own(const ZubRValue& value) { ZubRValue::__localCopy(&m_own, &value); }

    ZubRValue m_own;
    const ZubRValue* m_pValue;
};

// --- self, other and targets ---------------------------------------------------

// An element of an array member of an object (`self[list][i]`).
class Element : public KezValueProxy {
public:
    Element(ZubObjectBase* object, int id, int index) : m_pObject(object), m_id(id), m_index(index) {}
    operator Value() const;
    Element& operator=(const ArgRef& value);
    Element& operator=(const Element& other) { return *this = ArgRef(Value(other)); }

private:
    ZubObjectBase* m_pObject;
    int m_id;
    int m_index;
};

// A member of one object (self, other or a struct). Built-in variables
// (ids up to 9999) go through their getters and setters; a write pushes the
// object on the context stack so the collector sees the container.
class Member : public KezValueProxy {
public:
    Member(ZubObjectBase* object, int id) : m_pObject(object), m_id(id) {}

    operator Value() const { return Get(); }
    Value Get() const {
        if (const RValue* cell = PlainCell()) return Value(static_cast<const ZubRValue&>(*cell));
        return GetSlow();
    }
    Element operator[](int index) const { return Element(m_pObject, m_id, index); }

    // An uncounted value into an own member holding one: no property, no
    // collector edge, so it is stored without the slow path's bookkeeping.
    Member& operator=(const ArgRef& value) {
        const ZubRValue& v = value.value();
        RValue* cell = KIND_NEEDS_RELEASE(v.kind) ? nullptr : PlainCell();
        if (cell == nullptr) return Assign(value);
        static_cast<ZubRValue&>(*cell) = v;
        return *this;
    }
    Member& operator=(const Member& other) { return *this = ArgRef(other); }
    Member& operator+=(const ArgRef& value);
    Member& operator-=(const ArgRef& value);
    Member& operator*=(const ArgRef& value);
    Member& operator/=(const ArgRef& value);
    Member& operator++() { return *this += 1; }
    Member& operator--() { return *this -= 1; }
    Value operator++(int);
    Value operator--(int);

private:
    bool IsBuiltIn() const { return m_id <= MAX_BUILTIN_VARIABLE_ID; }
    // The object's own cell of the member when it holds an uncounted value
    // (so it is no property); null otherwise and for built-in variables.
    RValue* PlainCell() const {
        if (IsBuiltIn() || m_pObject->m_zubvarsMap == nullptr) return nullptr;
        RValue* cell = m_pObject->m_zubvarsMap->Find(m_id);
        return cell != nullptr && !KIND_NEEDS_RELEASE(cell->kind) ? cell : nullptr;
    }
    Value GetSlow() const;
    Member& Assign(const ArgRef& value);
    ZubRValue& OwnCell() const { return static_cast<ZubRValue&>(m_pObject->GetZubVarRefL(m_id)); }
    template <typename Op>
    Member& Update(const ArgRef& value, Op op);

    ZubObjectBase* m_pObject;
    int m_id;
};

// self or other of the running code; `with` switches them.
struct Inst {
    CInstance* p = nullptr;

    operator CInstance*() const { return p; }
    ZubObjectBase* object() const { return p; }
    Member operator[](VarAt name) const { return Member(p, name.id()); }
};

// An element of a member reached through a target (`global[list][i]`).
class TargetElement : public KezValueProxy {
public:
    TargetElement(const RValue& target, int id, int index) : m_target(target), m_id(id), m_index(index) {}
    operator Value() const;
    TargetElement& operator=(const ArgRef& value);
    TargetElement& operator=(const TargetElement& other) { return *this = ArgRef(Value(other)); }

private:
    RValue m_target;
    int m_id;
    int m_index;
};

// A member reached through a target: an instance id, an object index, the
// global object or a struct or instance value.
class TargetMember : public KezValueProxy {
public:
    TargetMember(const RValue& target, int id) : m_target(target), m_id(id) {}

    operator Value() const { return Get(); }
    Value Get() const;
    TargetElement operator[](int index) const { return TargetElement(m_target, m_id, index); }

    TargetMember& operator=(const ArgRef& value);
    TargetMember& operator=(const TargetMember& other) { return *this = ArgRef(other); }
    TargetMember& operator+=(const ArgRef& value) { return *this = ArgRef(Get() + value.value()); }
    TargetMember& operator-=(const ArgRef& value) { return *this = ArgRef(Get() - value.value()); }
    TargetMember& operator*=(const ArgRef& value) { return *this = ArgRef(Get() * value.value()); }
    TargetMember& operator/=(const ArgRef& value) { return *this = ArgRef(Get() / value.value()); }

private:
    RValue m_target;
    int m_id;
};

// `at(target)[name]`, `global[name]`.
class Target {
public:
    explicit Target(const RValue& target) : m_target(target) {}
    TargetMember operator[](VarAt name) const { return TargetMember(m_target, name.id()); }

private:
    RValue m_target;
};

Target at(const ArgRef& target);
extern const Target global;

inline TargetMember Value::operator[](VarAt name) const { return TargetMember(*this, name.id()); }

// --- frames ------------------------------------------------------------------

// The frame of running compiled code: the stack-trace entry, self and other,
// and the array owner (self while the code runs).
class Frame {
public:
    Frame(const char* name, CInstance* self, CInstance* other)
        : self{self}, other{other}, m_trace(name, 0), m_pPrevious(s_pCurrent),
          m_savedArrayOwner(g_CurrentArrayOwner) {
        s_pCurrent = this;
        g_CurrentArrayOwner = reinterpret_cast<intptr_t>(self);
    }
    ~Frame() {
        s_pCurrent = m_pPrevious;
        g_CurrentArrayOwner = m_savedArrayOwner;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    static Frame* Current() { return s_pCurrent; }

    Inst self;
    Inst other;

private:
    SZubStackTrace m_trace;
    Frame* m_pPrevious;
    int64_t m_savedArrayOwner;
    static inline Frame* s_pCurrent = nullptr;
};

// `argument[i]` of a script.
class Arguments {
public:
    explicit Arguments(const ZubLocalArgs& block) : m_block(block) {}
    Value& operator[](int i) const;

private:
    const ZubLocalArgs& m_block;
};

// A script's frame with its argument block: max(passed, declared) counted
// copies.
class ScriptFrame : public Frame {
public:
    ScriptFrame(const char* name, CInstance* self, CInstance* other, int argc, int declared, ZubRValue** args)
        : Frame(name, self, other), m_args(argc, declared, args), argument(m_args), argument_count(argc) {}

protected:
    Value& Arg(int i) { return static_cast<Value&>(m_args[i]); }

private:
    ZubLocalArgs m_args;

public:
    Arguments argument;
    const int argument_count;
};

// --- calls ---------------------------------------------------------------------

// The call syntax shared by every callable: up to 16 arguments, each a value
// or anything a value is made from; the call's line goes into the frame.
template <typename Derived>
class Callable {
public:
    // clang-format off
    Value operator()(Loc l = Loc::current()) const { return Call(l, {}); }
    Value operator()(const ArgRef& a0, Loc l = Loc::current()) const { return Call(l, {&a0}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, Loc l = Loc::current()) const { return Call(l, {&a0, &a1}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, const ArgRef& a11, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, const ArgRef& a11, const ArgRef& a12, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, const ArgRef& a11, const ArgRef& a12, const ArgRef& a13, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, const ArgRef& a11, const ArgRef& a12, const ArgRef& a13, const ArgRef& a14, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13, &a14}); }
    Value operator()(const ArgRef& a0, const ArgRef& a1, const ArgRef& a2, const ArgRef& a3, const ArgRef& a4, const ArgRef& a5, const ArgRef& a6, const ArgRef& a7, const ArgRef& a8, const ArgRef& a9, const ArgRef& a10, const ArgRef& a11, const ArgRef& a12, const ArgRef& a13, const ArgRef& a14, const ArgRef& a15, Loc l = Loc::current()) const { return Call(l, {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12, &a13, &a14, &a15}); }
    // clang-format on

private:
    Value Call(const Loc& loc, std::initializer_list<const ArgRef*> args) const {
        SetLine(loc);
        return static_cast<const Derived&>(*this).Invoke(static_cast<int>(args.size()), args.begin());
    }
};

// The self and other of the running compiled code (null outside any).
inline CInstance* CurrentSelf() { return Frame::Current() != nullptr ? Frame::Current()->self.p : nullptr; }
inline CInstance* CurrentOther() { return Frame::Current() != nullptr ? Frame::Current()->other.p : nullptr; }

// A callable by its link: a built-in by registry index, or a script or
// extension function of that name, chosen by the index range.
class Fn : public Callable<Fn> {
public:
    explicit constexpr Fn(const FnLink& link) : m_link(link) {}
    Value Invoke(int argc, const ArgRef* const* args) const;
    int index() const { return m_link.index; }

private:
    const FnLink& m_link;
};

// A compiled script called directly as a C++ function; as a value it is its
// callable index.
class Script : public Callable<Script> {
public:
    constexpr Script(PFUNC_KEZ function, const ScriptLink& link) : m_function(function), m_link(link) {}
    Value Invoke(int argc, const ArgRef* const* args) const;
    int index() const { return m_link.id; }
    const char* name() const { return m_link.name; }
    PFUNC_KEZ function() const { return m_function; }
    operator Value() const { return Value(m_link.id); }

private:
    PFUNC_KEZ m_function;
    const ScriptLink& m_link;
};

// `call(f, args...)`: calls a method value, or a callable index (a script's
// 100000 + i, a built-in, an extension function's 500000 + i).
struct MethodCall : Callable<MethodCall> {
    Value Invoke(int argc, const ArgRef* const* args) const;
};
inline constexpr MethodCall call{};

// `new_(constructor, args...)`: a new struct made by a constructor (a
// script or a method value).
struct NewCall : Callable<NewCall> {
    Value Invoke(int argc, const ArgRef* const* args) const;
};
inline constexpr NewCall new_{};

// A script as a method value (a function name used as a value), bound to
// the target when one is given.
Value method_value(const Script& script, Inst bound = Inst{});

// The static link at the start of a constructor's body; with a parent, after
// `inherit(parent, args...)` ran the parent constructor on self.
void constructor(const Script& own);
void constructor(const Script& own, const Script& parent);
template <typename... A>
void inherit(const Script& parent, const A&... args) {
    ZubKez_PrepareInheritanceCall();
    parent(args...);
}

// --- literals and control ------------------------------------------------------

// "text"_kz: a constant string made once.
template <Name N>
const Value& operator""_kz() {
    static const Value& text = *[] {
        auto* value = new Value();
        ZubConstString(value, N.text);
        return value;
    }();
    return text;
}

// An array literal.
template <typename... A>
Value array(const A&... elements) {
    Value result;
    ZubKez_CreateConstantArray(result, CurrentSelf(), static_cast<int>(sizeof...(A)),
                               static_cast<const RValue*>(&ArgRef(elements).value())...);
    return result;
}

// A struct literal: `object({{name, value}, ...})`.
struct Field {
    const Var& name;
    ArgRef value;
};
Value object(std::initializer_list<Field> fields);

// The case of a CardAction switch: the nearest integer when the value lies
// within the math epsilon of it, else NO_ACTION (matching no case).
inline constexpr int NO_ACTION = INT_MIN;
int action(const ZubRValue& value);

// The targets of a with-loop, from the last collected to the first; self
// and other switch for the body and come back when the loop is left.
class WithRange {
public:
    explicit WithRange(const ArgRef& target, Loc loc = Loc::current());
    ~WithRange();
    WithRange(const WithRange&) = delete;
    WithRange& operator=(const WithRange&) = delete;

    struct End {};
    struct Iterator {
        WithRange* range;
        bool operator!=(End) const { return range->m_active; }
        void operator++() { range->m_active = ZubKez_WithIteratorNext(&range->m_iterator, range->m_pSelf); }
        Inst operator*() const { return Inst{*range->m_pSelf}; }
    };
    Iterator begin() { return Iterator{this}; }
    End end() const { return End{}; }

private:
    SWithIterator m_iterator;
    CInstance* m_scratch[2] = {nullptr, nullptr};
    CInstance** m_pSelf;
    CInstance** m_pOther;
    bool m_active;
};
inline WithRange with(const ArgRef& target, Loc loc = Loc::current()) { return WithRange(target, loc); }

// Restores the context stack taken at the try when an exception leaves it.
class TryScope {
public:
    TryScope() : m_exceptions(std::uncaught_exceptions()) {}
    ~TryScope() {
        if (std::uncaught_exceptions() > m_exceptions) m_snapshot.Restore();
    }
    TryScope(const TryScope&) = delete;
    TryScope& operator=(const TryScope&) = delete;

private:
    ContextStackSnapshot m_snapshot;
    int m_exceptions;
};

// Runs the block when the scope is left, however it is left.
template <typename F>
class Finally {
public:
    explicit Finally(F block) : m_block(block) {}
    ~Finally() { m_block(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F m_block;
};

}  // namespace kez

// --- declarations ----------------------------------------------------------------

#define KEZ_CAT_(a, b) a##b
#define KEZ_CAT(a, b) KEZ_CAT_(a, b)
#ifndef KEZ_UNIT_ID
#define KEZ_UNIT_ID kez_unit
#endif
#define KEZ_UNIT_NS KEZ_CAT(kez_names_, KEZ_UNIT_ID)

// The names of one file, found before any other in its script bodies.
#define KEZ_FILE_NAMES(...)          \
    namespace {                      \
    namespace KEZ_UNIT_NS {          \
    using namespace ::kez;           \
    __VA_ARGS__                      \
    }                                \
    }                                \
    static_assert(true)

// A variable of the script language; KEZ_VAR_AS for names C++ reserves.
#define KEZ_VAR(name) KEZ_VAR_AS(name, #name)
#define KEZ_VAR_AS(id, text) KEZ_FILE_NAMES([[maybe_unused]] constexpr const ::kez::Var& id = ::kez::var_link<text>;)
// A callable of the script language, called through its link.
#define KEZ_FN(name) KEZ_FN_AS(name, #name)
#define KEZ_FN_AS(id, text) KEZ_FILE_NAMES([[maybe_unused]] constexpr ::kez::Fn id{::kez::fn_link<text>};)

// Declares a script defined elsewhere, callable as `name(args...)` (in an
// area's header).
#define KEZ_DECL_SCRIPT(name)                                                                  \
    ZubRValue* kez_Script_##name(CInstance*, CInstance*, ZubRValue&, int, ZubRValue**);        \
    inline constexpr ::kez::Script name{&kez_Script_##name, ::kez::script_link<"kez_Script_" #name>}

// Parameter names: `::kez::Value& name = Arg(i);` for each.
#define KEZ_NARGS(...) KEZ_NARGS_(__VA_OPT__(__VA_ARGS__, ) 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define KEZ_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N
#define KEZ_PARAMS(...) __VA_OPT__(KEZ_P1(0, __VA_ARGS__))
#define KEZ_PARAM(i, name) ::kez::Value& name = Arg(i);
#define KEZ_P1(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P2(i + 1, __VA_ARGS__))
#define KEZ_P2(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P3(i + 1, __VA_ARGS__))
#define KEZ_P3(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P4(i + 1, __VA_ARGS__))
#define KEZ_P4(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P5(i + 1, __VA_ARGS__))
#define KEZ_P5(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P6(i + 1, __VA_ARGS__))
#define KEZ_P6(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P7(i + 1, __VA_ARGS__))
#define KEZ_P7(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P8(i + 1, __VA_ARGS__))
#define KEZ_P8(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P9(i + 1, __VA_ARGS__))
#define KEZ_P9(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P10(i + 1, __VA_ARGS__))
#define KEZ_P10(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P11(i + 1, __VA_ARGS__))
#define KEZ_P11(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P12(i + 1, __VA_ARGS__))
#define KEZ_P12(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P13(i + 1, __VA_ARGS__))
#define KEZ_P13(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P14(i + 1, __VA_ARGS__))
#define KEZ_P14(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P15(i + 1, __VA_ARGS__))
#define KEZ_P15(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(KEZ_P16(i + 1, __VA_ARGS__))
#define KEZ_P16(i, a, ...) KEZ_PARAM(i, a) __VA_OPT__(static_assert(false, "a script takes at most 16 parameters");)

// A function of the compiled-script signature named prefix + name; its body
// follows, returning the script's value. self, other, argument,
// argument_count and the named parameters are in scope.
#define KEZ_SCRIPT_FUNCTION(compiled, ...)                                                              \
    ZubRValue* compiled(CInstance*, CInstance*, ZubRValue&, int, ZubRValue**);                          \
    KEZ_FILE_NAMES(struct KEZ_CAT(compiled, _body) : ::kez::ScriptFrame {                               \
        using ::kez::ScriptFrame::ScriptFrame;                                                          \
        KEZ_PARAMS(__VA_ARGS__)                                                                         \
        ::kez::Value Run();                                                                             \
    };                                                                                                  \
    const ::kez::Registration KEZ_CAT(compiled, _registration){                                        \
        #compiled, reinterpret_cast<void (*)()>(&compiled), &::kez::script_link<#compiled>};);         \
    ZubRValue* compiled(CInstance* self, CInstance* other, ZubRValue& result, int argc, ZubRValue** args) { \
        KEZ_UNIT_NS::KEZ_CAT(compiled, _body) frame(#compiled, self, other, argc, KEZ_NARGS(__VA_ARGS__), args); \
        result = frame.Run();                                                                           \
        return &result;                                                                                 \
    }                                                                                                   \
    ::kez::Value KEZ_UNIT_NS::KEZ_CAT(compiled, _body)::Run()

// A script: `KEZ_SCRIPT(scr_take_damage, dmg, source) { ... }`.
#define KEZ_SCRIPT(name, ...) KEZ_SCRIPT_FUNCTION(kez_Script_##name __VA_OPT__(, ) __VA_ARGS__)
// A script file's body, run once at start on the global object.
#define KEZ_GLOBAL_SCRIPT(file) KEZ_SCRIPT_FUNCTION(kez_GlobalScript_##file)

// An object event: `KEZ_EVENT(obj_card, Step, 0) { ... }`, self and other in
// scope.
#define KEZ_EVENT(object, event, number) KEZ_EVENT_FUNCTION(kez_Object_##object##_##event##_##number)
#define KEZ_EVENT_FUNCTION(compiled)                                                            \
    void compiled(CInstance*, CInstance*);                                                      \
    KEZ_FILE_NAMES(struct KEZ_CAT(compiled, _body) : ::kez::Frame {                             \
        using ::kez::Frame::Frame;                                                              \
        void Run();                                                                             \
    };                                                                                          \
    const ::kez::Registration KEZ_CAT(compiled, _registration){                                \
        #compiled, reinterpret_cast<void (*)()>(&compiled), nullptr};);                         \
    void compiled(CInstance* self, CInstance* other) {                                          \
        KEZ_UNIT_NS::KEZ_CAT(compiled, _body) frame(#compiled, self, other);                    \
        frame.Run();                                                                            \
    }                                                                                           \
    void KEZ_UNIT_NS::KEZ_CAT(compiled, _body)::Run()

// `with (target) { ... }`.
#define KEZ_WITH(target) for ([[maybe_unused]] const ::kez::Inst& kez_with_target_ : ::kez::with(target))

// `try { ... } catch (e) { ... }`: the catch runs with the context stack as
// it was at the try; e is the exception (its value through `at(e)` or
// conversion).
#define KEZ_TRY \
    try {       \
        ::kez::TryScope kez_try_scope_;
#define KEZ_CATCH(e) \
    }                \
    catch (const ::ZubKezException& e)
