#include "Files/Code/Javascript_Core.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/ZubRValue.h"

namespace {

enum : int { PROPERTY_BOUND = 0, PROPERTY_GETTER = 1, PROPERTY_SETTER = 2 };

void SetPointerMember(ZubObjectBase* object, int slot, void* pointer) {
    RValue* cell = object->InternalGetZubVar(slot);
    cell->ptr = pointer;
    cell->flags = 0;
    cell->kind = VALUE_PTR;
}

void* PointerMember(const ZubObjectBase* object, int slot) {
    const RValue* cell = object->InternalReadZubVar(slot);
    return cell != nullptr && cell->Kind() == VALUE_PTR ? cell->ptr : nullptr;
}

// The object a property runs on; null after reporting when there is none.
ZubObjectBase* BoundObject(const ZubObjectBase* property, ZubObjectBase* self) {
    auto* bound = static_cast<ZubObjectBase*>(PointerMember(property, PROPERTY_BOUND));
    if (bound == nullptr) bound = self;
    if (bound == nullptr) ZubError("Dynamically bound property called with NULL self");
    return bound;
}

PFUNC_KEZ Accessor(const ZubObjectBase* property, int slot) {
    return reinterpret_cast<PFUNC_KEZ>(PointerMember(property, slot));
}

CInstance* AsSelf(ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

ZubRValue IndexArgument(int index) {
    ZubRValue argument;
    argument.v64 = index;
    argument.flags = 0;
    argument.kind = VALUE_INT64;
    return argument;
}

}  // namespace

ZubObjectBase* CreateProperty(ZubObjectBase* bound, PFUNC_KEZ getter, PFUNC_KEZ setter) {
    ZubObjectBase* property = ZubObjectBase::Alloc(3, VALUE_UNSET, OBJECT_KIND_PROPERTY);
    property->m_pClassName = "Property";
    SetPointerMember(property, PROPERTY_BOUND, bound);
    SetPointerMember(property, PROPERTY_GETTER, reinterpret_cast<void*>(getter));
    SetPointerMember(property, PROPERTY_SETTER, reinterpret_cast<void*>(setter));
    return property;
}

void GET_RValue_Property(RValue* out, const RValue* source, ZubObjectBase* self, int index) {
    if (!IsNativeProperty(source)) {
        if (out != source) COPY_RValue(out, source);
        return;
    }
    const ZubObjectBase* property = source->pObj;
    const PFUNC_KEZ getter = Accessor(property, PROPERTY_GETTER);
    if (getter == nullptr) {
        ZubError("Unable to get property");
        return;
    }
    ZubObjectBase* bound = BoundObject(property, self);
    if (bound == nullptr || bound->m_kind == OBJECT_KIND_SHARED_PROTO) return;
    ZubRValue argument = IndexArgument(index);
    ZubRValue* arguments[1] = {&argument};
    getter(AsSelf(bound), AsSelf(bound), static_cast<ZubRValue&>(*out), 1, arguments);
    if (out->Kind() == VALUE_ARRAY && out->pArray != nullptr)
        DeterminePotentialRoot(GetContextStackTop(), out->pArray->m_pHolder);
    else if (out->Kind() == VALUE_OBJECT)
        DeterminePotentialRoot(GetContextStackTop(), out->pObj);
}

void SET_RValue_Property(RValue* target, const RValue* value, ZubObjectBase* self, int index) {
    if (!IsNativeProperty(target)) {
        if (target != value) COPY_RValue(target, value);
        return;
    }
    const ZubObjectBase* property = target->pObj;
    const PFUNC_KEZ setter = Accessor(property, PROPERTY_SETTER);
    if (setter == nullptr) {
        ZubError("Unable to set property");
        return;
    }
    ZubObjectBase* bound = BoundObject(property, self);
    if (bound == nullptr) return;
    ZubRValue argument = IndexArgument(index);
    ZubRValue* arguments[2] = {static_cast<ZubRValue*>(const_cast<RValue*>(value)), &argument};
    ZubRValue result;
    setter(AsSelf(bound), AsSelf(bound), result, 1, arguments);
}
