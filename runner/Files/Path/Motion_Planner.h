// Straight-line and potential-field steps toward a goal, and the paths
// they would take.
#pragma once

class CPath;
struct CInstance;

// object -3 means all instances: every one (checkAll) or only solid ones.
bool Motion_Linear_Step(CInstance* instance, float xg, float yg, float step, int object, bool checkAll);
bool Motion_Linear_Path(CInstance* instance, CPath* path, float xg, float yg, float step, int object,
                        bool checkAll);
bool Motion_Potential_Step(CInstance* instance, float xg, float yg, float step, int object, bool checkAll);
bool Motion_Potential_Path(CInstance* instance, CPath* path, float xg, float yg, float step, float factor, int object,
                           bool checkAll);
// Each number is raised to at least 1.
void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onSpot);

namespace Motion_Potential {
extern float Pot_Maxrot, Pot_Step, Pot_Ahead;
extern bool Pot_OnSpot;
}  // namespace Motion_Potential
