// The game built-ins registered by InitGameFunctions: instances, collision
// queries, motion, geometry tests, activation, rooms and the game. Families
// not written yet join the table as they arrive. Counts are the listed
// arguments; optional ones (a collision domain) may follow.
#include <iterator>

#include "Files/Function/Function_Activation.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Motion.h"
#include "Files/Function/Function_Motion_Planning.h"
#include "Files/Function/Function_Room_Game.h"
#include "Files/Runner/Runner_Register.h"

namespace {

const BuiltinRow kGameRows[] = {
    {"instance_find", F_InstanceFind, 2, false},
    {"instance_exists", F_InstanceExists, 1, false},
    {"instance_number", F_InstanceNumber, 1, false},
    {"instance_nearest", F_InstanceNearest, 3, false},
    {"instance_furthest", F_InstanceFurthest, 3, false},
    {"instance_create_depth", F_InstanceCreateDepth, -1, false},
    {"instance_create_layer", F_InstanceCreateLayer, -1, false},
    {"instance_copy", F_InstanceCopy, 1, false},
    {"instance_change", F_InstanceChange, 2, false},
    {"instance_destroy", F_InstanceDestroy, -1, false},
    {"position_destroy", F_PositionDestroy, 2, false},
    {"position_change", F_PositionChange, 4, false},
    {"instance_id_get", F_InstanceIdGet, 1, false},
    {"place_free", F_PlaceFree, 2, false},
    {"place_empty", F_PlaceEmpty, 2, false},
    {"place_meeting", F_PlaceMeeting, 3, false},
    {"instance_place", F_InstancePlace, 3, false},
    {"instance_place_list", F_InstancePlaceList, 5, false},
    {"instance_position", F_InstancePosition, 3, false},
    {"instance_position_list", F_InstancePositionList, 4, false},
    {"position_empty", F_PositionEmpty, 2, false},
    {"position_meeting", F_PositionMeeting, 3, false},
    {"collision_point", F_CollisionPoint, 5, false},
    {"collision_point_list", F_CollisionPointList, 7, false},
    {"collision_rectangle", F_CollisionRectangle, 7, false},
    {"collision_rectangle_list", F_CollisionRectangleList, 9, false},
    {"collision_circle", F_CollisionCircle, 6, false},
    {"collision_circle_list", F_CollisionCircleList, 8, false},
    {"collision_ellipse", F_CollisionEllipse, 7, false},
    {"collision_ellipse_list", F_CollisionEllipseList, 9, false},
    {"collision_line", F_CollisionLine, 7, false},
    {"collision_line_list", F_CollisionLineList, 9, false},
    {"move_and_collide", F_MoveAndCollide, 5, false},
    {"move_random", F_MoveRandom, 2, false},
    {"place_snapped", F_PlaceSnapped, 2, false},
    {"move_snap", F_MoveSnap, 2, false},
    {"move_towards_point", F_MoveTowardsPoint, 3, false},
    {"move_contact_solid", F_MoveContactSolid, 2, false},
    {"move_contact_all", F_MoveContactAll, 2, false},
    {"move_outside_solid", F_MoveOutsideSolid, 2, false},
    {"move_outside_all", F_MoveOutsideAll, 2, false},
    {"move_bounce_solid", F_MoveBounceSolid, 1, false},
    {"move_bounce_all", F_MoveBounceAll, 1, false},
    {"move_wrap", F_MoveWrap, 3, false},
    {"motion_set", F_MotionSet, 2, false},
    {"motion_add", F_MotionAdd, 2, false},
    {"distance_to_point", F_DistanceToPoint, 2, false},
    {"distance_to_object", F_DistanceToObject, 1, false},
    {"path_start", F_PathStart, 4, false},
    {"path_end", F_PathEnd, 0, false},
    {"point_in_rectangle", F_Point_In_Rectangle, 6, true},
    {"point_in_triangle", F_Point_In_Triangle, 8, true},
    {"point_in_circle", F_Point_In_Circle, 5, true},
    {"rectangle_in_rectangle", F_Rectangle_In_Rectangle, 8, true},
    {"rectangle_in_triangle", F_Rectangle_In_Triangle, 10, true},
    {"rectangle_in_circle", F_Rectangle_In_Circle, 7, true},
    {"sphere_is_visible", F_SphereIsVisible, 4, false},
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1, false},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1, false},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6, false},
    {"instance_activate_all", F_InstanceActivateAll, 0, false},
    {"instance_activate_object", F_InstanceActivateObject, 1, false},
    {"instance_activate_region", F_InstanceActivateRegion, 5, false},
    {"room_goto", F_RoomGoto, 1, false},
    {"room_goto_previous", F_RoomGotoPrevious, 0, false},
    {"room_goto_next", F_RoomGotoNext, 0, false},
    {"room_previous", F_RoomPrevious, 1, false},
    {"room_next", F_RoomNext, 1, false},
    {"room_restart", F_RoomRestart, 0, false},
    {"game_end", F_GameEnd, -1, false},
    {"game_restart", F_GameRestart, 0, false},
    {"game_load", F_GameLoad, 1, false},
    {"game_save", F_GameSave, 1, false},
    {"game_save_buffer", F_GameSaveBuffer, 1, false},
    {"game_load_buffer", F_GameLoadBuffer, 1, false},
    {"game_change", F_GameChange, 2, false},
    {"sleep", F_Sleep, 1, false},
    {"scheduler_resolution_set", F_SchedulerResolutionSet, 1, false},
    {"scheduler_resolution_get", F_SchedulerResolutionGet, 0, false},
    {"mp_grid_create", F_MpGridCreate, 6, true},
    {"mp_grid_destroy", F_MpGridDestroy, 1, true},
    {"mp_grid_clear_all", F_MpGridClearAll, 1, true},
    {"mp_grid_clear_cell", F_MpGridClearCell, 3, true},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5, true},
    {"mp_grid_add_cell", F_MpGridAddCell, 3, true},
    {"mp_grid_get_cell", F_MpGridGetCell, 3, true},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5, true},
    {"mp_grid_add_instances", F_MpGridAddInstances, 3, true},
    {"mp_grid_path", F_MpGridPath, 7, true},
    {"mp_grid_draw", F_MpGridDraw, 1, true},
    {"mp_grid_to_ds_grid", F_MpGrid_to_DSGrid, 2, true},
};

}  // namespace

void InitGameFunctions() { RegisterBuiltins(kGameRows, std::size(kGameRows)); }
