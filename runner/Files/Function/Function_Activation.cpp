// Built-ins that deactivate and activate instances as a whole: all of them,
// those of an object or id, or those inside or outside a region, always
// within one collision domain (3: every domain).
#include "Files/Function/Function_Activation.h"

#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/VM_With.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;

constexpr uint32_t STATE_MASK = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;

bool Live(const CInstance* instance) { return (instance->i_flags & STATE_MASK) == 0; }
bool OnlyDeactivated(const CInstance* instance) { return (instance->i_flags & STATE_MASK) == INSTANCE_DEACTIVATED; }
bool IsInstance(const ZubObjectBase* object) { return object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE; }

// The lists are rebuilt on every call: the room's lists also change by
// creation, which marks nothing, so a cached list could miss instances.
std::vector<CInstance*> g_ActiveList;
std::vector<CInstance*> g_DeactiveList;

using Callback = void (*)(CInstance*);

struct Region {
    float left, top, right, bottom;
    bool inside;
};
Region s_region{};

bool InDomain(CInstance* instance, CollisionDomain domain) { return OnCollisionDomain(instance, domain); }

template <class Take>
void Walk(CInstance* first, CollisionDomain domain, Callback callback, std::vector<CInstance*>& list, Take take) {
    for (CInstance* instance = first; instance != nullptr; instance = instance->i_roomnext) {
        if (!take(instance) || !InDomain(instance, domain)) continue;
        if (callback != nullptr) callback(instance);
        list.push_back(instance);
    }
}

const std::vector<CInstance*>& GetActiveList(CollisionDomain domain, Callback callback) {
    g_ActiveList.clear();
    if (Run_Room == nullptr) return g_ActiveList;
    Walk(Run_Room->m_Active.m_pFirst, domain, callback, g_ActiveList, Live);
    if (!g_InstanceActivateDeactive.empty()) Walk(Run_Room->m_Deactive.m_pFirst, domain, callback, g_ActiveList, Live);
    return g_ActiveList;
}

const std::vector<CInstance*>& GetDeactiveList(CollisionDomain domain, Callback callback) {
    g_DeactiveList.clear();
    if (Run_Room == nullptr) return g_DeactiveList;
    if (!g_InstanceActivateDeactive.empty())
        Walk(Run_Room->m_Active.m_pFirst, domain, callback, g_DeactiveList, OnlyDeactivated);
    Walk(Run_Room->m_Deactive.m_pFirst, domain, callback, g_DeactiveList, OnlyDeactivated);
    return g_DeactiveList;
}

// The optional domain argument when the call has exactly that many.
CollisionDomain DomainArg(CInstance* self, int argc, const Args args, int withDomain) {
    if (argc == withDomain) return static_cast<CollisionDomain>(ZubGetInt32(args, withDomain - 1));
    return GetCollisionDomainForContext(self);
}

bool OutsideBox(const CInstanceBBox& box) {
    return s_region.top > box.bottom || box.left > s_region.right || box.right < s_region.left ||
           box.top > s_region.bottom;
}

void SetRegion(const Args args, bool inside) {
    const float left = ZubGetFloat(args, 0), top = ZubGetFloat(args, 1);
    s_region = {left, top, left + ZubGetFloat(args, 2), top + ZubGetFloat(args, 3), inside};
}

void InstanceRegionDeactivate(CInstance* instance) {
    if (!Live(instance)) return;
    instance->Maybe_Compute_BoundingBox(true);
    if (OutsideBox(instance->i_bbox) != s_region.inside) instance->Deactivate();
}

void InstanceRegionActivate(CInstance* instance) {
    bool outside;
    if (Sprite_Exists(instance->i_spriteindex) || Sprite_Exists(instance->i_maskindex)) {
        instance->Maybe_Compute_BoundingBox(true);
        outside = OutsideBox(instance->i_bbox);
    } else {
        outside = instance->i_y < s_region.top || instance->i_x > s_region.right || instance->i_x < s_region.left ||
                  instance->i_y > s_region.bottom;
    }
    if (outside != s_region.inside && OnlyDeactivated(instance)) instance->Activate();
}

bool OfObject(const CInstance* instance, int32_t object) {
    return instance->i_objindex == object || (instance->i_object != nullptr && instance->i_object->IsDecendentOf(object));
}

// Activates a live self or other whatever its state.
void ActivateIfAlive(CInstance* instance) {
    if (IsInstance(instance) && (instance->i_flags & (INSTANCE_MARKED | INSTANCE_PROVISIONALLY_DEAD)) == 0)
        instance->Activate();
}

}  // namespace

void ZubKez_instance_activate_object(CInstance* self, CInstance* other, int32_t selector, CollisionDomain domain) {
    if (selector == TARGET_OTHER || selector == TARGET_SELF) {
        ActivateIfAlive(selector == TARGET_SELF ? self : other);
        return;
    }
    if (selector >= FIRST_INSTANCE_ID) {
        CInstance* instance = CInstance::Find(selector);
        if (instance != nullptr && OnlyDeactivated(instance)) instance->Activate();
        return;
    }
    if (selector < 0 && selector != TARGET_ALL) return;
    const std::vector<CInstance*> list = GetDeactiveList(domain, nullptr);
    for (CInstance* instance : list)
        if (OnlyDeactivated(instance) && (selector == TARGET_ALL || OfObject(instance, selector))) instance->Activate();
}

bool ZubKez_instance_waiting_for_activation(int32_t object) {
    for (const CInstance* instance : g_InstanceActivateDeactive)
        if (Live(instance) && OfObject(instance, object)) return true;
    return false;
}

void F_InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int argc, Args args) {
    const std::vector<CInstance*> list = GetActiveList(DomainArg(self, argc, args, 2), nullptr);
    for (CInstance* instance : list)
        if (Live(instance)) instance->Deactivate();
    if (IsInstance(self) && ZubGetBool(args, 0) && (self->i_flags & (INSTANCE_MARKED | INSTANCE_PROVISIONALLY_DEAD)) == 0)
        self->Activate();
}

void F_InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int argc, Args args) {
    const CollisionDomain domain = DomainArg(self, argc, args, 2);
    WithObjIterator it(ZubGetInt32(args, 0), self, other, false);
    while (ZubObjectBase* object = *it) {
        it.Next();
        if (!IsInstance(object)) continue;
        auto* instance = static_cast<CInstance*>(object);
        if (Live(instance) && InDomain(instance, domain)) instance->Deactivate();
    }
}

void F_InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int argc, Args args) {
    const CollisionDomain domain = DomainArg(self, argc, args, 7);
    SetRegion(args, ZubGetBool(args, 4));
    GetActiveList(domain, InstanceRegionDeactivate);
    if (IsInstance(self) && ZubGetBool(args, 5) && OnlyDeactivated(self)) self->Activate();
}

void F_InstanceActivateAll(RValue&, CInstance* self, CInstance*, int argc, Args args) {
    const std::vector<CInstance*> list = GetDeactiveList(DomainArg(self, argc, args, 1), nullptr);
    for (CInstance* instance : list) {
        if (!OnlyDeactivated(instance)) continue;
        g_InstanceActivateDeactive.insert(instance);
        instance->SetDeactivated(false);
    }
}

void F_InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int argc, Args args) {
    ZubKez_instance_activate_object(self, other, ZubGetInt32(args, 0), DomainArg(self, argc, args, 2));
}

void F_InstanceActivateRegion(RValue&, CInstance* self, CInstance*, int argc, Args args) {
    const CollisionDomain domain = DomainArg(self, argc, args, 6);
    SetRegion(args, ZubGetBool(args, 4));
    GetDeactiveList(domain, InstanceRegionActivate);
}
