// Object type and room built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define OBJECT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
OBJECT_BUILTIN(F_ObjectExists);
OBJECT_BUILTIN(F_ObjectGetName);
OBJECT_BUILTIN(F_ObjectGetSprite);
OBJECT_BUILTIN(F_ObjectGetSolid);
OBJECT_BUILTIN(F_ObjectGetVisible);
OBJECT_BUILTIN(F_ObjectGetPersistent);
OBJECT_BUILTIN(F_ObjectGetMask);
OBJECT_BUILTIN(F_ObjectGetParent);
OBJECT_BUILTIN(F_ObjectGetPhysics);
OBJECT_BUILTIN(F_ObjectIsAncestor);
OBJECT_BUILTIN(F_ObjectSetSprite);
OBJECT_BUILTIN(F_ObjectSetSolid);
OBJECT_BUILTIN(F_ObjectSetVisible);
OBJECT_BUILTIN(F_ObjectSetPersistent);
OBJECT_BUILTIN(F_ObjectSetMask);
OBJECT_BUILTIN(F_RoomExists);
OBJECT_BUILTIN(F_RoomGetName);
OBJECT_BUILTIN(F_RoomSetWidth);
OBJECT_BUILTIN(F_RoomSetHeight);
OBJECT_BUILTIN(F_RoomSetPersistent);
OBJECT_BUILTIN(F_RoomSetViewport);
OBJECT_BUILTIN(F_RoomGetViewport);
OBJECT_BUILTIN(F_RoomSetViewEnabled);
OBJECT_BUILTIN(F_RoomAdd);
OBJECT_BUILTIN(F_RoomDuplicate);
OBJECT_BUILTIN(F_RoomAssign);
OBJECT_BUILTIN(F_RoomInstanceAdd);
OBJECT_BUILTIN(F_RoomInstanceClear);
OBJECT_BUILTIN(F_RoomGetCamera);
OBJECT_BUILTIN(F_RoomSetCamera);
#undef OBJECT_BUILTIN
