// room_get_info: a room's definition or running state as one struct.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_RoomGetInfo(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
