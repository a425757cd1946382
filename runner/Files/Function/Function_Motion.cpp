// Motion and placement built-ins of the calling instance.
#include "Files/Function/Function_Motion.h"

#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Code/VM_With.h"
#include "Files/Function/Function_Random.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Run/Run_Command.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

using Args = RValue*;

constexpr double FAR_AWAY = 1000000.0;
constexpr uint32_t REF_PATH = 0x1000004;

// Self when it is an instance; else the message and null.
CInstance* Caller(CInstance* self, const char* message) {
    if (self != nullptr && self->m_kind == OBJECT_KIND_CINSTANCE) return self;
    ZubError("%s", message);
    return nullptr;
}

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// One random place of the free range, snapped down to the grid.
float Draw(int low, int width, int snap) {
    int value = low + (width > 0 ? ZubRandom(width) : 0);
    if (snap >= 1) value = snap * static_cast<int>(std::floor(static_cast<float>(value) / static_cast<float>(snap)));
    return static_cast<float>(value);
}

bool Snapped(double position, double snap) {
    if (snap <= 0.0) return true;
    const int n = RoundEven(position / snap);
    return std::fabs(position - n * snap) < 0.001;
}

float BoxGap(float lowA, float highA, float lowB, float highB) {
    if (highA < lowB) return lowB - highA;
    if (highB < lowA) return highB - lowA;
    return 0.0f;
}

}  // namespace

float FindDist(CInstance* a, CInstance* b) {
    if (a == nullptr || a == b || !a->IsActive()) return static_cast<float>(FAR_AWAY);
    a->Maybe_Compute_BoundingBox(true);
    b->Maybe_Compute_BoundingBox(true);
    const float dx = BoxGap(b->i_bbox.left, b->i_bbox.right, a->i_bbox.left, a->i_bbox.right);
    const float dy = BoxGap(b->i_bbox.top, b->i_bbox.bottom, a->i_bbox.top, a->i_bbox.bottom);
    return std::sqrt(dx * dx + dy * dy);
}

void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "move_random() can only be called from an instance\n");
    if (instance == nullptr || Run_Room == nullptr) return;
    int xmin = 0, ymin = 0, xmax = Run_Room->m_width, ymax = Run_Room->m_height;
    if (Sprite_Exists(instance->i_spriteindex) || Sprite_Exists(instance->i_maskindex)) {
        instance->Maybe_Compute_BoundingBox(true);
        const CInstanceBBox& b = instance->i_bbox;
        xmin = RoundEven(instance->i_x - b.left);
        xmax = RoundEven(static_cast<float>(Run_Room->m_width) + instance->i_x - b.right);
        ymin = RoundEven(instance->i_y - b.top);
        ymax = RoundEven(static_cast<float>(Run_Room->m_height) + instance->i_y - b.bottom);
    }
    const int hsnap = ZubGetInt32(args, 0), vsnap = ZubGetInt32(args, 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const float x = Draw(xmin, xmax - xmin, hsnap);
        const float y = Draw(ymin, ymax - ymin, vsnap);
        if (!Command_IsFree(instance, x, y)) continue;
        instance->SetPosition(x, y);
        return;
    }
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "place_snapped() can only be called from an instance\n");
    if (instance == nullptr) return;
    const bool snapped = Snapped(instance->i_x, ZubGetFloat(args, 0)) && Snapped(instance->i_y, ZubGetFloat(args, 1));
    SetReal(result, snapped ? 1.0 : 0.0);
}

void ZubKez_move_snap(CInstance* self, float hsnap, float vsnap) { Command_Snap(self, hsnap, vsnap); }

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, Args args) {
    ZubKez_move_snap(self, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "current self is not an instance");
    if (instance != nullptr) Command_MoveTowards(instance, ZubGetFloat(args, 0), ZubGetFloat(args, 1), ZubGetFloat(args, 2));
}

void F_MoveContactSolid(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_MoveContact(self, false, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}
void F_MoveContactAll(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_MoveContact(self, true, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}
void F_MoveOutsideSolid(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_MoveOutside(self, false, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}
void F_MoveOutsideAll(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_MoveOutside(self, true, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}
void F_MoveBounceSolid(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_Bounce(self, ZubGetBool(args, 0), false);
}
void F_MoveBounceAll(RValue&, CInstance* self, CInstance*, int, Args args) {
    Command_Bounce(self, ZubGetBool(args, 0), true);
}

void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "current self is not an instance");
    if (instance == nullptr || Run_Room == nullptr) return;
    const float margin = ZubGetFloat(args, 2), d = 2.0f * margin;
    const float w = static_cast<float>(Run_Room->m_width), h = static_cast<float>(Run_Room->m_height);
    if (ZubGetBool(args, 0)) {
        float x = instance->i_x;
        if (x < -margin) x += w + d;
        if (x > w + margin) x -= w + d;
        instance->SetPosition(x, instance->i_y);
    }
    if (ZubGetBool(args, 1)) {
        float y = instance->i_y;
        if (y < -margin) y += h + d;
        if (y > h + margin) y -= h + d;
        instance->SetPosition(instance->i_x, y);
    }
}

void ZubKez_motion_set(CInstance* self, float direction, float speed) {
    CInstance* instance = Caller(self, "motion_set() can only be called from an instance\n");
    if (instance == nullptr) return;
    instance->SetDirection(direction);
    instance->SetSpeed(speed);
}

void F_MotionSet(RValue&, CInstance* self, CInstance*, int, Args args) {
    ZubKez_motion_set(self, ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "motion_add() can only be called from an instance\n");
    if (instance != nullptr) instance->AddTo_Speed(ZubGetFloat(args, 0), ZubGetFloat(args, 1));
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "distance_to_point() can only be called from an instance\n");
    if (instance == nullptr) return;
    instance->Maybe_Compute_BoundingBox(true);
    const CInstanceBBox& b = instance->i_bbox;
    const double x = ZubGetFloat(args, 0), y = ZubGetFloat(args, 1);
    const double dx = x < b.left ? x - b.left : (b.right < x ? x - b.right : 0.0);
    const double dy = y < b.top ? y - b.top : (b.bottom < y ? y - b.bottom : 0.0);
    SetReal(result, std::sqrt(dx * dx + dy * dy));
}

void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, Args args) {
    double best = FAR_AWAY;
    WithObjIterator it(ZubGetInt32(args, 0), self, other, false);
    while (ZubObjectBase* object = *it) {
        it.Next();
        if (object->m_kind != OBJECT_KIND_CINSTANCE) continue;
        auto* instance = static_cast<CInstance*>(object);
        if (!instance->IsActive() || self == nullptr || self->m_kind != OBJECT_KIND_CINSTANCE) continue;
        const double distance = instance == self ? FAR_AWAY : FindDist(instance, self);
        if (distance < best) best = distance;
    }
    SetReal(result, best);
}

void F_PathStart(RValue&, CInstance* self, CInstance*, int, Args args) {
    CInstance* instance = Caller(self, "path_start :: function cannot be called from outside the scope of an instance");
    if (instance == nullptr) return;
    const int path = ZubGetRef(args, 0, REF_PATH, Path_Number(), nullptr);
    instance->Assign_Path(path, ZubGetFloat(args, 1), 1.0f, 0.0f, !ZubGetBool(args, 3), ZubGetInt32(args, 2));
}

void F_PathEnd(RValue&, CInstance* self, CInstance*, int, Args) {
    CInstance* instance = Caller(self, "path_end :: function cannot be called from outside the scope of an instance");
    if (instance != nullptr) instance->Assign_Path(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
