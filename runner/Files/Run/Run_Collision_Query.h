// Which instances lie at a point, in a shape, along a line, or would touch
// an instance moved elsewhere. Targets: -3 every instance, 0 to 99999 an
// object index (with its descendants), above 99999 an instance id; any other
// negative target matches nothing. A list, when given, receives every match
// as a pointer value; without one the first match is answered.
#pragma once

#include "Files/Code/Variable_Access.h"
#include "Files/Run/Run_Handle_Collision.h"

class CDS_List;
struct CObjectHox;

constexpr int TARGET_FIRST_ID = FIRST_INSTANCE_ID;

// -1 nothing can match, 1 search the tree, 2 scan the lists. May enter the
// target's instances into the trees for good.
int ShouldUseFastCollision(int target, CObjectHox** object);

CInstance* Command_CollisionPoint(ZubObjectBase* self, float x, float y, int target, bool precise, bool notme,
                                  CDS_List* list);
CInstance* Command_CollisionRectangle(ZubObjectBase* self, float x1, float y1, float x2, float y2,
                                      CollisionDomain domain, int target, bool precise, bool notme, CDS_List* list);
CInstance* Command_CollisionEllipse(ZubObjectBase* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CDS_List* list);
CInstance* Command_CollisionLine(ZubObjectBase* self, float x1, float y1, float x2, float y2, CollisionDomain domain,
                                 int target, bool precise, bool notme, CDS_List* list);
CInstance* Command_InstancePosition(float x, float y, CollisionDomain domain, int target, CDS_List* list);
bool Command_ObjectAt(float x, float y, CollisionDomain domain, int target);
// Self must be an instance ("current self is not an instance" otherwise).
CInstance* Command_InstancePlace(ZubObjectBase* self, int target, CDS_List* list, float x, float y);
bool Command_IsMeeting(ZubObjectBase* self, int target, float x, float y);
bool Command_IsEmpty(ZubObjectBase* self, int target, float x, float y);
// No solid instance at the place.
bool Command_IsFree(ZubObjectBase* self, float x, float y);
// By squared distance of the position; ties keep the earlier instance.
CInstance* Command_InstanceNearest(int target, float x, float y);
CInstance* Command_InstanceFurthest(int target, float x, float y);
int Command_InstanceNumber(int target);
