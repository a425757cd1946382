// Instances of object types.
#pragma once

#include <cstdint>

#include "Files/Instance/ZubObject.h"

struct CInstance : ZubObjectBase {
    int32_t i_id;

    explicit CInstance(int32_t id);
};

// The live instance with the id, or the first instance of the object index;
// null when there is none.
CInstance* ZubKez_FindInstance(int64_t id);
