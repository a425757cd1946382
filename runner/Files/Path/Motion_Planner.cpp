#include "Files/Path/Motion_Planner.h"

#include <algorithm>
#include <cmath>

#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Collision_Query.h"

namespace Motion_Potential {
float Pot_Maxrot = 30.0f, Pot_Step = 10.0f, Pot_Ahead = 3.0f;
bool Pot_OnSpot = true;
}  // namespace Motion_Potential

using namespace Motion_Potential;

namespace {

constexpr float PI_F = 3.14159265358979f;
constexpr int ALL = -3;

bool TestFree(CInstance* instance, float x, float y, int object, bool checkAll) {
    if (object == ALL) return checkAll ? Command_IsEmpty(instance, ALL, x, y) : Command_IsFree(instance, x, y);
    return !Command_IsMeeting(instance, object, x, y);
}

float ComputeDir(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0f) return dy > 0.0f ? 270.0f : (dy < 0.0f ? 90.0f : 0.0f);
    const float a = std::atan2(dy, dx) * 180.0f / PI_F;
    return a <= 0.0f ? -a : 360.0f - a;
}

float DiffDir(float a, float b) {
    while (a <= 0.0f) a += 360.0f;
    while (a >= 360.0f) a -= 360.0f;
    while (b < 0.0f) b += 360.0f;
    while (b >= 360.0f) b -= 360.0f;
    const float d = std::fabs(b - a);
    return d > 180.0f ? 360.0f - d : d;
}

bool TryDir(float direction, CInstance* instance, float speed, int object, bool checkAll) {
    if (DiffDir(direction, instance->i_direction) > Pot_Maxrot) return false;
    const float r = direction * PI_F / 180.0f, c = std::cos(r), s = std::sin(r);
    const float ahead = Pot_Ahead * speed;
    if (!TestFree(instance, instance->i_x + ahead * c, instance->i_y - ahead * s, object, checkAll)) return false;
    const float x = instance->i_x + speed * c, y = instance->i_y - speed * s;
    if (!TestFree(instance, x, y, object, checkAll)) return false;
    instance->SetDirection(direction);
    instance->SetPosition(x, y);
    return true;
}

// Position and direction put back when a path has been planned.
class SavedPlace {
public:
    explicit SavedPlace(CInstance* instance)
        : m_instance(instance), m_x(instance->i_x), m_y(instance->i_y), m_direction(instance->i_direction) {}
    ~SavedPlace() {
        m_instance->SetPosition(m_x, m_y);
        m_instance->SetDirection(m_direction);
    }
    SavedPlace(const SavedPlace&) = delete;
    SavedPlace& operator=(const SavedPlace&) = delete;

private:
    CInstance* m_instance;
    float m_x, m_y, m_direction;
};

void StartPath(CPath* path) {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
}

}  // namespace

bool Motion_Linear_Step(CInstance* instance, float xg, float yg, float step, int object, bool checkAll) {
    if (instance->i_x == xg && instance->i_y == yg) return true;
    const float dx = xg - instance->i_x, dy = yg - instance->i_y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const bool reached = step >= d;
    const float x = reached ? xg : instance->i_x + dx * step / d;
    const float y = reached ? yg : instance->i_y + dy * step / d;
    if (!TestFree(instance, x, y, object, checkAll)) return reached;
    instance->SetDirection(ComputeDir(instance->i_x, instance->i_y, x, y));
    instance->SetPosition(x, y);
    return reached;
}

bool Motion_Linear_Path(CInstance* instance, CPath* path, float xg, float yg, float step, int object,
                        bool checkAll) {
    if (path == nullptr || step <= 0.0f) return false;
    SavedPlace saved(instance);
    StartPath(path);
    for (;;) {
        const float x = instance->i_x, y = instance->i_y;
        path->AddPoint(x, y, 100.0f);
        if (Motion_Linear_Step(instance, xg, yg, step, object, checkAll)) {
            path->AddPoint(xg, yg, 100.0f);
            return true;
        }
        if (instance->i_x == x && instance->i_y == y) return false;
    }
}

bool Motion_Potential_Step(CInstance* instance, float xg, float yg, float step, int object, bool checkAll) {
    const float x = instance->i_x, y = instance->i_y;
    if (x == xg && y == yg) return true;
    const float dx = xg - x, dy = yg - y;
    if (std::sqrt(dx * dx + dy * dy) <= step) {
        if (TestFree(instance, xg, yg, object, checkAll)) {
            instance->SetDirection(ComputeDir(x, y, xg, yg));
            instance->SetPosition(xg, yg);
        }
        return true;
    }
    const float goal = ComputeDir(x, y, xg, yg);
    for (float s = 0.0f; s < 180.0f; s += Pot_Step)
        if (TryDir(goal - s, instance, step, object, checkAll) || TryDir(goal + s, instance, step, object, checkAll))
            return false;
    if (Pot_OnSpot) instance->SetDirection(instance->i_direction + Pot_Maxrot);
    return false;
}

bool Motion_Potential_Path(CInstance* instance, CPath* path, float xg, float yg, float step, float factor, int object,
                           bool checkAll) {
    if (step <= 0.0f || path == nullptr || factor < 1.0f) return false;
    SavedPlace saved(instance);
    StartPath(path);
    const float dx = xg - instance->i_x, dy = yg - instance->i_y;
    const float limit = std::sqrt(dx * dx + dy * dy) * factor;
    path->AddPoint(instance->i_x, instance->i_y, 100.0f);
    float previous = 0.0f;
    int stalls = 0;
    for (;;) {
        if (Motion_Potential_Step(instance, xg, yg, step, object, checkAll)) {
            path->AddPoint(xg, yg, 100.0f);
            return true;
        }
        path->AddPoint(instance->i_x, instance->i_y, 100.0f);
        const float length = path->GetPathLength();
        if (length > limit) return false;
        if (length == previous) {
            if (stalls > 99) return false;
            ++stalls;
        } else {
            stalls = 0;
        }
        previous = length;
    }
}

void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onSpot) {
    Pot_Maxrot = std::max(maxrot, 1.0f);
    Pot_Step = std::max(rotstep, 1.0f);
    Pot_Ahead = std::max(ahead, 1.0f);
    Pot_OnSpot = onSpot;
}
