#include "Files/Instance/Instance_Class.h"

CInstance::CInstance(int32_t id) : ZubObjectBase(0, VALUE_UNSET), i_id(id) { m_kind = OBJECT_KIND_CINSTANCE; }

// No instances exist until rooms create them.
CInstance* ZubKez_FindInstance(int64_t) { return nullptr; }
