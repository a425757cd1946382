// move_and_collide: moves self in sub-steps, sliding along what blocks it,
// and answers every target touched on the way.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Instance/Instance_Class.h"

namespace {

constexpr float DIAGONAL = 0.70710677f;

struct Axis {
    bool limited;
    float lo, hi;
    float Clamp(float v) const { return !limited ? v : (v < lo ? lo : std::min(hi, v)); }
};

bool Given(int argc, const RValue* args, int index) {
    return argc > index && args[index].Kind() != VALUE_UNDEFINED;
}

float FloatOr(int argc, RValue* args, int index, float fallback) {
    return Given(argc, args, index) ? ZubGetFloat(args, index) : fallback;
}

// The touched targets, each payload once, in order of first contact.
class Touched {
public:
    explicit Touched(RValue& result) : m_result(result) {}
    void Add(int64_t payload) {
        if (std::find(m_seen.begin(), m_seen.end(), payload) != m_seen.end()) return;
        m_seen.push_back(payload);
        RValue value{};
        value.kind = VALUE_REF;
        value.v64 = payload;
        AddRValueToArray(&m_result, &value);
    }

private:
    RValue& m_result;
    std::vector<int64_t> m_seen;
};

}  // namespace

void F_MoveAndCollide(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (self == nullptr || self->m_kind != OBJECT_KIND_CINSTANCE) {
        ZubError("Error:: move_and_collide::current self is not an instance");
        return;
    }
    FREE_RValue(&result);
    CreateArray(&result, 0);
    const float dx = ZubGetFloat(args, 0), dy = ZubGetFloat(args, 1);
    const int iterations = Given(argc, args, 3) ? ZubGetInt32(args, 3) : 4;
    const float xoff = argc >= 6 ? FloatOr(argc, args, 4, 0.0f) : 0.0f;
    const float yoff = argc >= 6 ? FloatOr(argc, args, 5, 0.0f) : 0.0f;
    const float maxX = argc >= 8 ? FloatOr(argc, args, 6, -1.0f) : -1.0f;
    const float maxY = argc >= 8 ? FloatOr(argc, args, 7, -1.0f) : -1.0f;
    RValue& target = args[2];
    if (target.kind == VALUE_REAL) {
        const int32_t keyword = static_cast<int32_t>(target.val);
        if (keyword == -1) target.val = self->i_id;
        if (keyword == -2 && other != nullptr) target.val = other->i_id;
        if (keyword == -4) return;
    }
    Touched touched(result);
    if (const int64_t hit = PerformColTest(self, self->i_x, self->i_y, target); hit != -1) {
        touched.Add(hit);
        return;
    }
    if (std::fabs(dx) < g_KezMathEpsilon && std::fabs(dy) < g_KezMathEpsilon) return;
    const float offsetLength = std::sqrt(xoff * xoff + yoff * yoff);
    const bool hasOffset = xoff != 0.0f || yoff != 0.0f;
    const float ox = hasOffset ? xoff / offsetLength : 0.0f, oy = hasOffset ? yoff / offsetLength : 0.0f;
    if (iterations <= 0) return;
    const Axis ax{maxX >= 0.0f, self->i_x - maxX, self->i_x + maxX};
    const Axis ay{maxY >= 0.0f, self->i_y - maxY, self->i_y + maxY};
    const float len = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / len, uy = dy / len, step = len / static_cast<float>(iterations);
    float rem = len;
    // Tries one place; true (and moved) when nothing is hit there.
    const auto tryAt = [&](float x, float y) {
        x = ax.Clamp(x);
        y = ay.Clamp(y);
        const int64_t hit = PerformColTest(self, x, y, target);
        if (hit == -1) {
            self->SetPosition(x, y);
            return true;
        }
        touched.Add(hit);
        return false;
    };
    for (int i = 0; i < iterations; ++i) {
        float s = step;
        if (step > rem) {
            if (rem <= 0.0f) return;
            s = rem;
        }
        const float px = self->i_x, py = self->i_y;
        if (tryAt(px + ux * s, py + uy * s)) {
            rem -= s;
            continue;
        }
        bool slid = false;
        for (int k = 1; k <= iterations - i && !slid; ++k) {
            const float d = DIAGONAL * s, fk = static_cast<float>(k);
            if (hasOffset) {
                slid = tryAt(px + d * (ux + fk * ox), py + d * (uy + fk * oy));
            } else {
                slid = tryAt(px + d * (ux + fk * uy), py + d * (uy - fk * ux)) ||
                       tryAt(px + d * (ux - fk * uy), py + d * (uy + fk * ux));
            }
            if (slid) rem -= s * fk;
        }
        if (!slid) return;
    }
}
