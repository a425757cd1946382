// Built-ins that find, count, create, copy, change and destroy instances,
// with the fast paths compiled code calls directly.
#include "Files/Function/Function_Instance.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Code/VM_With.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Option/Option_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Main.h"

int32_t g_ProvisionallyDeadCount = 0;

namespace {

using Args = RValue*;

constexpr int32_t ID_NONE = -1;

bool IsInstance(const ZubObjectBase* object) { return object != nullptr && object->m_kind == OBJECT_KIND_CINSTANCE; }

bool Live(const CInstance* instance) {
    return (instance->i_flags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD)) == 0;
}

void SetInstance(RValue& result, const CInstance* instance) {
    SetRef(result, REF_INSTANCE, instance != nullptr ? instance->i_id : TARGET_NOONE);
}

bool ManagedGuarded(const CInstance* instance) {
    return instance->i_object != nullptr && (instance->i_object->m_flags & OBJECT_FLAG_MANAGED) != 0 &&
           g_nManagedObjectGuard != 0;
}

// Calls act for each instance of the selector; the iterator moves on first.
template <class Act>
void ForEach(int32_t selector, CInstance* self, CInstance* other, Act act) {
    WithObjIterator it(selector, self, other, false);
    while (ZubObjectBase* object = *it) {
        it.Next();
        if (IsInstance(object) && !act(static_cast<CInstance*>(object))) return;
    }
}

bool AnyLive(int32_t selector, CInstance* self, CInstance* other) {
    bool found = false;
    ForEach(selector, self, other, [&](CInstance* instance) {
        found = Live(instance);
        return !found;
    });
    return found;
}

// The selector of instance_exists; false when the value names nothing.
bool ExistsSelector(const RValue& value, int32_t& selector) {
    const uint32_t kind = value.Kind();
    if (kind == VALUE_OBJECT) {
        if (!IsInstance(value.pObj)) return false;
        selector = static_cast<CInstance*>(value.pObj)->i_id;
        return true;
    }
    if (kind == VALUE_REF) {
        const auto code = static_cast<uint32_t>(static_cast<uint64_t>(value.v64) >> 32);
        if (code != REF_INSTANCE && code != REF_OBJECT) return false;
        selector = static_cast<int32_t>(value.v64 & 0xFFFFFFFF);
        return true;
    }
    if (value.kind == VALUE_ARRAY || value.kind == VALUE_UNDEFINED) return false;
    selector = INT32_RValue(&value);
    return true;
}

// The struct of a creation's fifth argument, or null.
ZubObjectBase* CreationStruct(int argc, const Args args) {
    if (argc < 5 || args[4].Kind() == VALUE_UNDEFINED) return nullptr;
    if (args[4].Kind() != VALUE_OBJECT || args[4].pObj == nullptr) {
        ZubError("argument 5 needs to be a struct");
        return nullptr;
    }
    return args[4].pObj;
}

}  // namespace

void DoDestroy(CInstance* instance, bool performEvent, bool ignoreRollback) {
    if (instance == nullptr) return;
    if (ManagedGuarded(instance))
        ZubError("Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    if ((instance->i_flags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED)) != 0) return;
    if ((instance->i_flags & INSTANCE_MANAGED) != 0 && !ignoreRollback && GetInRollbackMultiplayer()) {
        if ((instance->i_flags & INSTANCE_PROVISIONALLY_DEAD) != 0) return;
        instance->i_flags |= INSTANCE_PROVISIONALLY_DEAD;
        ++g_ProvisionallyDeadCount;
        instance->i_destroyframe = GetCurrentRollbackFrame();
        if (performEvent)
            instance->i_flags |= INSTANCE_DESTROY_EVENT_DUE;
        else
            instance->i_flags &= ~INSTANCE_DESTROY_EVENT_DUE;
        return;
    }
    if (performEvent) {
        Command_Destroy(instance);
        return;
    }
    Perform_Event(instance, instance, EVENT_CLEANUP, 0);
    instance->i_flags |= INSTANCE_MARKED;
    ++g_InstanceMarkedCount;
}

void DoInstanceDestroy(CInstance* self, CInstance* other, int32_t selector, bool performEvent, bool ignoreRollback) {
    ForEach(selector, self, other, [&](CInstance* instance) {
        DoDestroy(instance, performEvent, ignoreRollback);
        return true;
    });
}

void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    const int32_t selector = ZubGetInt32(args, 0);
    const int32_t n = ZubGetInt32(args, 1);
    CInstance* found = nullptr;
    int32_t count = 0;
    if (n >= 0)
        ForEach(selector, self, other, [&](CInstance* instance) {
            if (!Live(instance)) return true;
            if (count++ == n) found = instance;
            return found == nullptr;
        });
    SetInstance(result, found);
}

bool ZubKez_instance_exists(CInstance* self, CInstance* other, int32_t selector) {
    return AnyLive(selector, self, other);
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    int32_t selector = TARGET_NOONE;
    SetReal(result, ExistsSelector(args[0], selector) && AnyLive(selector, self, other) ? 1.0 : 0.0);
}

int ZubKez_instance_number(CInstance* self, CInstance* other, int32_t selector) {
    if (selector == TARGET_OTHER) return other != nullptr && IsInstance(other) && Live(other) ? 1 : 0;
    if (selector == TARGET_SELF) return self != nullptr && IsInstance(self) && Live(self) ? 1 : 0;
    return Command_InstanceNumber(selector);
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    SetReal(result, ZubKez_instance_number(self, other, ZubGetInt32(args, 0)));
}

void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetInstance(result, Command_InstanceNearest(ZubGetInt32(args, 2), ZubGetFloat(args, 0), ZubGetFloat(args, 1)));
}

void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int, Args args) {
    SetInstance(result, Command_InstanceFurthest(ZubGetInt32(args, 2), ZubGetFloat(args, 0), ZubGetFloat(args, 1)));
}

void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    SetRef(result, REF_INSTANCE, ID_NONE);
    if (argc < 4) {
        ZubError("Insufficient arguments for instance_create_depth");
        return;
    }
    ZubObjectBase* vars = CreationStruct(argc, args);
    CInstance* created = Command_Create_Depth(ZubGetInt32(args, 3), ZubGetFloat(args, 0), ZubGetFloat(args, 1),
                                              ZubGetInt32(args, 2), nullptr, vars);
    if (created != nullptr) SetInstance(result, created);
}

void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    SetRef(result, REF_INSTANCE, ID_NONE);
    if (argc < 4) {
        ZubError("Insufficient arguments for instance_create_layer");
        return;
    }
    ZubObjectBase* vars = CreationStruct(argc, args);
    const int32_t object = ZubGetInt32(args, 3);
    const float x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    CInstance* created = args[2].kind == VALUE_STRING
                             ? Command_Create_Layer(object, x, y, ZubGetString(args, 2), nullptr, vars)
                             : Command_Create_Layer(object, x, y, ZubGetInt32(args, 2), nullptr, vars);
    SetInstance(result, created);
}

void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int, Args args) {
    if (Run_Room == nullptr) {
        SetReal(result, -1.0);
        return;
    }
    if (!IsInstance(self)) {
        ZubError("instance_copy : source is not an instance");
        return;
    }
    const bool events = ZubGetBool(args, 0);
    const int32_t id = ++room_maxid;
    CInstance* copy = CInstance::Alloc(self->i_x, self->i_y, id, self->i_objindex, true);
    copy->Assign(self, true);
    copy->SetID(id, false);
    copy->i_flags &= ~INSTANCE_ON_LAYER;
    Run_Room->AddInstance(copy);
    if (events) {
        Perform_Event(copy, copy, EVENT_PRE_CREATE, 0);
        copy->i_flags |= INSTANCE_CREATED;
        Perform_Event(copy, copy, EVENT_CREATE, 0);
    }
    SetInstance(result, copy);
}

void ZubKez_instance_change(CInstance* self, int32_t object, bool performEvents) {
    if (!g_Allow_Instance_Change) {
        ZubError("Calling instance_change when it is marked as deprecated");
        return;
    }
    if (!IsInstance(self)) {
        ZubError("instance_change() can only be called from an instance\n");
        return;
    }
    if (ManagedGuarded(self)) ZubError("Unable to change managed object: %s", g_managedObjectGuardError);
    Command_Change(self, object, performEvents);
}

void F_InstanceChange(RValue&, CInstance* self, CInstance*, int, Args args) {
    ZubKez_instance_change(self, ZubGetInt32(args, 0), ZubGetBool(args, 1));
}

void ZubKez_instance_destroy(CInstance* self, CInstance* other, int argc, RValue* args) {
    int32_t target = TARGET_SELF;
    if (argc >= 1)
        target = args[0].Kind() == VALUE_OBJECT && IsInstance(args[0].pObj)
                     ? static_cast<CInstance*>(args[0].pObj)->i_id
                     : INT32_RValue(&args[0]);
    const bool events = argc >= 2 ? BOOL_RValue(&args[1]) : true;
    DoInstanceDestroy(self, other, target, events, false);
}

void F_InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, Args args) {
    ZubKez_instance_destroy(self, other, argc, args);
}

void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, Args args) {
    Command_DestroyAt(ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}

void F_PositionChange(RValue&, CInstance*, CInstance*, int, Args args) {
    if (!g_Allow_Instance_Change) {
        ZubError("Calling position_change when it is marked as deprecated");
        return;
    }
    Command_ChangeAt(ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetInt32(args, 2), ZubGetBool(args, 3));
}

void F_InstanceIdGet(RValue& result, CInstance*, CInstance*, int, Args args) {
    const int32_t n = ZubGetInt32(args, 0);
    CInstance* found = nullptr;
    if (Run_Room != nullptr && n >= 0 && n < Run_Room->m_Active.m_Count) {
        found = Run_Room->m_Active.m_pFirst;
        for (int32_t i = 0; i < n && found != nullptr; ++i) found = found->i_roomnext;
    }
    SetInstance(result, found);
}

int32_t ZubKez_instance_create(float x, float y, int32_t object) {
    CInstance* created = Command_Create(object, x, y);
    return created != nullptr ? created->i_id : -1;
}
