#include "Files/Code/Kez.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"

namespace kez {

namespace {

struct CompiledFunction {
    const char* name;
    void (*function)();
    ScriptLink* script;
};

// What the code registers at start-up, in no particular order.
struct Registry {
    std::vector<VariableLink*> variables;
    std::vector<BuiltinLink*> callables;
    std::vector<CompiledFunction> functions;
};

Registry& Registered() {
    static Registry registry;
    return registry;
}

// The tables handed to the runner, rebuilt by each InitLinkRecord.
struct Tables {
    std::vector<VariableLink*> variables;
    std::vector<BuiltinLink*> callables;
    std::vector<CompiledFunctionEntry> functions;
};

Tables& LinkTables() {
    static Tables tables;
    return tables;
}

template <typename T>
std::vector<T> SortedByName(std::vector<T> items) {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return std::strcmp(a->name, b->name) < 0; });
    return items;
}

template <typename T>
T** NullTerminated(std::vector<T*>& items) {
    items.push_back(nullptr);
    return items.data();
}

std::vector<CompiledFunctionEntry> CodeTable() {
    std::vector<CompiledFunction> functions = Registered().functions;
    std::sort(functions.begin(), functions.end(),
              [](const CompiledFunction& a, const CompiledFunction& b) { return std::strcmp(a.name, b.name) < 0; });
    std::vector<CompiledFunctionEntry> table;
    for (const CompiledFunction& f : functions) {
        if (f.script != nullptr) f.script->id = CALLABLE_SCRIPT_BASE + static_cast<int>(table.size());
        table.push_back({f.name, f.function, f.script});
    }
    return table;
}

RValue Number(double number) {
    RValue value;
    value.val = number;
    value.flags = 0;
    value.kind = VALUE_REAL;
    return value;
}

constexpr uint32_t MEMBER_FLAGS = ERV_Enumerable | ERV_Configurable | ERV_Writable;

bool IsNumberKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// Pushes the objects on the context stack for the life of the guard.
class ContextPush {
public:
    explicit ContextPush(ZubObjectBase* object) { PushContextStack(object); }
    ~ContextPush() { PopContextStack(m_count); }
    ContextPush(const ContextPush&) = delete;
    ContextPush& operator=(const ContextPush&) = delete;
    // Counts a push made by someone else (an array holder).
    void Adopt() { ++m_count; }

private:
    int m_count = 1;
};

}  // namespace

// ---------------------------------------------------------------- links

Var::Var(const char* name) : VariableLink{name, -1} { Registered().variables.push_back(this); }

FnLink::FnLink(const char* name) : BuiltinLink{name, -1} { Registered().callables.push_back(this); }

Registration::Registration(const char* name, void (*function)(), ScriptLink* script) {
    Registered().functions.push_back({name, function, script});
}

int InitLinkRecord(SLLVMVars* vars) {
    Tables& tables = LinkTables();
    tables.variables = SortedByName(Registered().variables);
    tables.callables = SortedByName(Registered().callables);
    tables.functions = CodeTable();
    const int variableCount = static_cast<int>(tables.variables.size());
    vars->pGameData = nullptr;
    vars->gameDataLength = 0;
    vars->numGlobalVariables = variableCount;
    vars->numInstanceVariables = variableCount;
    vars->numCompiledFunctions = static_cast<uint32_t>(tables.functions.size());
    vars->pVariables = NullTerminated(tables.variables);
    vars->pBuiltins = NullTerminated(tables.callables);
    vars->pCompiledFunctions = tables.functions.data();
    vars->ppStackTraceHead = &SZubStackTrace::s_pStart;
    return 0;
}

// ---------------------------------------------------------------- values

ArgRef::ArgRef(long long value) : m_pValue(&m_own) {
    m_own.v64 = value;
    m_own.kind = VALUE_INT64;
}

ArgRef::ArgRef(const Inst& instance) : m_pValue(&m_own) {
    if (instance.p != nullptr)
        m_own = instance.object();
    else
        m_own = undefined;
}

Element::operator Value() const {
    Value element;
    if (m_id <= MAX_BUILTIN_VARIABLE_ID) {
        Variable_GetBuiltIn_Direct(m_pObject, m_id, m_index, &element);
        return element;
    }
    const ZubRValue& array = static_cast<const ZubRValue&>(m_pObject->GetZubVarRef(m_id));
    element = array[m_index];
    return element;
}

Element& Element::operator=(const ArgRef& value) {
    if (m_id <= MAX_BUILTIN_VARIABLE_ID) {
        Variable_SetBuiltIn_Direct(m_pObject, m_id, m_index, value.pointer());
        return *this;
    }
    ContextPush context(m_pObject);
    ZubRValue& array = static_cast<ZubRValue&>(m_pObject->GetZubVarRefL(m_id));
    ZubRValue& element = array(m_index);
    context.Adopt();
    element = value.value();
    return *this;
}

Value Member::GetSlow() const {
    if (IsBuiltIn()) {
        Value out;
        Variable_GetBuiltIn_Direct(m_pObject, m_id, ARRAY_INDEX_NO_INDEX, &out);
        return out;
    }
    return Value(static_cast<const ZubRValue&>(m_pObject->GetZubVarRef(m_id)));
}

Member& Member::Assign(const ArgRef& value) {
    if (IsBuiltIn()) {
        Variable_SetBuiltIn_Direct(m_pObject, m_id, ARRAY_INDEX_NO_INDEX, value.pointer());
        return *this;
    }
    ContextPush context(m_pObject);
    OwnCell() = value.value();
    return *this;
}

template <typename Op>
Member& Member::Update(const ArgRef& value, Op op) {
    if (IsBuiltIn()) {
        Value current = Get();
        op(current, value.value());
        return *this = ArgRef(current);
    }
    RValue* cell = PlainCell();
    if (cell != nullptr && cell->kind == VALUE_REAL && value.value().kind == VALUE_REAL) {
        op(static_cast<ZubRValue&>(*cell), value.value());
        return *this;
    }
    ContextPush context(m_pObject);
    op(OwnCell(), value.value());
    return *this;
}

Member& Member::operator+=(const ArgRef& value) {
    return Update(value, [](ZubRValue& a, const ZubRValue& b) { a += b; });
}
Member& Member::operator-=(const ArgRef& value) {
    return Update(value, [](ZubRValue& a, const ZubRValue& b) { a -= b; });
}
Member& Member::operator*=(const ArgRef& value) {
    return Update(value, [](ZubRValue& a, const ZubRValue& b) { a *= b; });
}
Member& Member::operator/=(const ArgRef& value) {
    return Update(value, [](ZubRValue& a, const ZubRValue& b) { a /= b; });
}

Value Member::operator++(int) {
    Value old = Get();
    ++*this;
    return old;
}

Value Member::operator--(int) {
    Value old = Get();
    --*this;
    return old;
}

TargetElement::operator Value() const {
    Value element;
    ZubKez_Variable_GetValue(m_target, m_id, m_index, &element);
    return element;
}

TargetElement& TargetElement::operator=(const ArgRef& value) {
    if (m_id <= MAX_BUILTIN_VARIABLE_ID)
        Variable_SetValue(m_target, m_id, m_index, value.pointer());
    else
        ZubKez_Variable_SetValue(m_target, m_id, m_index, value.pointer());
    return *this;
}

Value TargetMember::Get() const {
    Value out;
    ZubKez_Variable_GetValue(m_target, m_id, ARRAY_INDEX_NO_INDEX, &out);
    return out;
}

TargetMember& TargetMember::operator=(const ArgRef& value) {
    if (m_id <= MAX_BUILTIN_VARIABLE_ID)
        Variable_SetValue(m_target, m_id, ARRAY_INDEX_NO_INDEX, value.pointer());
    else
        ZubKez_Variable_SetValue(m_target, m_id, ARRAY_INDEX_NO_INDEX, value.pointer());
    return *this;
}

Target at(const ArgRef& target) { return Target(target.value()); }

const Target global{Number(TARGET_GLOBAL)};

// ---------------------------------------------------------------- frames

Value& Arguments::operator[](int i) const {
    if (i < 0 || i >= m_block.count) {
        ZubError("illegal access of argument, argument is not provided to script");
        static Value none;
        none = undefined;
        return none;
    }
    return static_cast<Value&>(m_block[i]);
}

// ---------------------------------------------------------------- calls

Value Fn::Invoke(int argc, const ArgRef* const* args) const {
    Value result;
    const int index = m_link.index;
    if (static_cast<unsigned>(index) < static_cast<unsigned>(the_numb)) {
        RValue values[16];
        for (int i = 0; i < argc; ++i) values[i] = args[i]->value();
        ZubKez_CallBuiltin(CurrentSelf(), CurrentOther(), result, argc, index, values);
        return result;
    }
    ZubRValue* pointers[16];
    for (int i = 0; i < argc; ++i) pointers[i] = args[i]->pointer();
    ZubKez_CallIndex(CurrentSelf(), CurrentOther(), result, argc, index, pointers);
    return result;
}

Value Script::Invoke(int argc, const ArgRef* const* args) const {
    Value result;
    ZubRValue* pointers[16];
    for (int i = 0; i < argc; ++i) pointers[i] = args[i]->pointer();
    m_function(CurrentSelf(), CurrentOther(), result, argc, pointers);
    return result;
}

Value MethodCall::Invoke(int argc, const ArgRef* const* args) const {
    Value result;
    ZubRValue* pointers[16];
    for (int i = 1; i < argc; ++i) pointers[i - 1] = args[i]->pointer();
    ZubKez_CallMethod(CurrentSelf(), CurrentOther(), result, argc - 1, args[0]->value(), pointers);
    return result;
}

Value NewCall::Invoke(int argc, const ArgRef* const* args) const {
    Value result;
    RValue values[16];
    for (int i = 0; i < argc; ++i) values[i] = args[i]->value();
    F_JSNewKezObject(result, CurrentSelf(), CurrentOther(), argc, values);
    return result;
}

Value method_value(const Script& script, Inst bound) {
    Value result;
    ZubSetScriptRef(&result, script.function(), bound.object());
    return result;
}

namespace {

void LinkConstructor(const Script& own, ZubObjectBase* statics) {
    CInstance* self = CurrentSelf();
    ZubKez_SetObjectConstructorName(statics, own.name());
    ZubKez_SetObjectConstructorName(self, own.name());
    ZubKez_SetStaticObject(self, statics);
}

}  // namespace

void constructor(const Script& own) { LinkConstructor(own, ZubKez_GetStaticObject(own.index())); }

void constructor(const Script& own, const Script& parent) {
    ZubObjectBase* statics = ZubKez_GetStaticObject(own.index());
    ZubKez_CopyStatic(CurrentSelf(), statics, ZubKez_GetStaticObject(parent.index()));
    LinkConstructor(own, statics);
}

// ---------------------------------------------------------------- literals and control

Value object(std::initializer_list<Field> fields) {
    Value result;
    ZubSetInstance(&result);
    ContextPush context(result.pObj);
    for (const Field& field : fields) result.pObj->Add(field.name.id, field.value.value(), MEMBER_FLAGS);
    return result;
}

int action(const ZubRValue& value) {
    if (!IsNumberKind(value.Kind())) return NO_ACTION;
    const double number = REAL_RValue_Ex(&value);
    const double nearest = std::round(number);
    if (!(std::fabs(number - nearest) <= g_KezMathEpsilon) || std::fabs(nearest) > INT_MAX) return NO_ACTION;
    return static_cast<int>(nearest);
}

WithRange::WithRange(const ArgRef& target, Loc loc) {
    SetLine(loc);
    Frame* frame = Frame::Current();
    m_pSelf = frame != nullptr ? &frame->self.p : &m_scratch[0];
    m_pOther = frame != nullptr ? &frame->other.p : &m_scratch[1];
    m_active = ZubKez_NewWithIterator(&m_iterator, m_pSelf, m_pOther, target.value()) > 0;
}

WithRange::~WithRange() { ZubKez_DeleteWithIterator(&m_iterator, m_pSelf, m_pOther); }

}  // namespace kez
