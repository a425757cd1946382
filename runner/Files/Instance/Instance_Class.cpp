#include "Files/Instance/Instance_Class.h"

#include "Files/Base/CHashMap.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"

CInstanceChangeArray g_InstanceChangeArray{};

namespace {

CHashMap<int, CInstance*, 9>& IdMap() {
    static CHashMap<int, CInstance*, 9> map;
    return map;
}

}  // namespace

CInstance::CInstance(int32_t id) : ZubObjectBase(0, VALUE_UNSET), i_id(id) {
    m_kind = OBJECT_KIND_CINSTANCE;
    IdMap().Insert(id, this);
}

CInstance::~CInstance() {
    if (Find(i_id) == this) IdMap().DeleteCheckKey(i_id);
    if (i_object != nullptr) i_object->RemoveInstance(this);
}

CInstance* CInstance::Find(int32_t id) {
    if (id < 0) return nullptr;
    CInstance** found = IdMap().FindCheckKey(id);
    return found != nullptr ? *found : nullptr;
}

void CInstance::SetObjectIndex(int index, bool add) {
    i_objindex = index == -1 ? 0 : index;
    if (i_object != nullptr) i_object->RemoveInstance(this);
    i_object = Object_Data(index);
    if (i_object == nullptr) return;
    if (add) i_object->AddInstance(this);
    if ((i_object->m_flags & OBJECT_FLAG_MANAGED) != 0)
        i_flags |= INSTANCE_MANAGED;
    else
        i_flags &= ~INSTANCE_MANAGED;
}
