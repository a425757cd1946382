#include "Files/Code/VM_Exec.h"

#include "Files/Instance/ZubObject.h"

bool RValue_IsCallable(const RValue* value) {
    if (value->Kind() != VALUE_OBJECT || value->pObj == nullptr) return false;
    return value->pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}
