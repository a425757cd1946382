// Stand-ins until tilemap collision is built: no tile is ever hit.
#include "Files/Function/Function_TilemapCollision.h"

bool Tilemap_InstancePlace(CInstance*, float, float, int32_t, CDS_List*, bool) { return false; }
bool Tilemap_PointPlace(float, float, int32_t, CDS_List*) { return false; }
bool Tilemap_CollisionRect(float, float, float, float, int32_t, bool, CDS_List*) { return false; }
bool Tilemap_CollisionEllipse(float, float, float, float, int32_t, bool, CDS_List*) { return false; }
bool Tilemap_CollisionLine(float, float, float, float, int32_t, bool, CDS_List*) { return false; }
