// Instances of object types.
#pragma once

#include <cstdint>

#include "Files/Instance/ZubObject.h"

struct CObjectHox;

// Bits of i_flags.
enum : uint32_t {
    INSTANCE_MARKED = 0x1,        // destroyed this step
    INSTANCE_DEACTIVATED = 0x2,
    INSTANCE_CREATED = 0x4,
    INSTANCE_PROVISIONALLY_DEAD = 0x100000,
    INSTANCE_MANAGED = 0x200000,
};

struct CInstance : ZubObjectBase {
    CObjectHox* i_object = nullptr;
    uint32_t i_flags = 0;
    int32_t i_id;
    int32_t i_objindex = 0;
    CInstance* i_roomnext = nullptr;  // links of the room's instance list
    CInstance* i_roomprev = nullptr;

    // Joins the id map under the id.
    explicit CInstance(int32_t id);
    // Leaves the id map and its object type's lists.
    ~CInstance() override;

    // The instance with the id, or null; negative ids give null.
    static CInstance* Find(int32_t id);

    // Binds the instance to the type of the index (none when the index names
    // no type), joining its lists when add is set; the managed flag follows
    // the type.
    void SetObjectIndex(int index, bool add);

    // Neither marked for removal nor provisionally destroyed.
    bool IsLive() const { return (i_flags & (INSTANCE_MARKED | INSTANCE_PROVISIONALLY_DEAD)) == 0; }
    // Live and not deactivated.
    bool IsActive() const {
        return (i_flags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD)) == 0;
    }
};

// Instances whose object change is pending: items, capacity, count.
struct CInstanceChangeArray {
    CInstance** items;
    int32_t capacity;
    int32_t count;
};
extern CInstanceChangeArray g_InstanceChangeArray;

// The instance a number names: the first active instance of an object
// index, else the instance with that id; null (reported) when none.
CInstance* ZubKez_FindInstance(int64_t id);
