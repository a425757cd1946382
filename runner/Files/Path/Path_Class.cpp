#include "Files/Path/Path_Class.h"

#include <cmath>

namespace {

std::vector<CPath*>& PathItems() {
    static std::vector<CPath*> items;
    return items;
}

}  // namespace

void CPath::AddPoint(float x, float y, float speed) {
    m_points.push_back({x, y, speed});
    ComputeInternal();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    ComputeInternal();
}

void CPath::ComputeInternal() {
    m_internal.clear();
    for (const CPathPoint& p : m_points) m_internal.push_back({p.x, p.y, p.speed, 0.0f});
    if (m_closed && !m_points.empty()) m_internal.push_back(m_internal.front());
    m_length = 0.0f;
    for (size_t i = 1; i < m_internal.size(); ++i) {
        const float dx = m_internal[i].x - m_internal[i - 1].x;
        const float dy = m_internal[i].y - m_internal[i - 1].y;
        m_length += std::sqrt(dx * dx + dy * dy);
        m_internal[i].distance = m_length;
    }
}

void CPath::GetPosition(float fraction, float& x, float& y, float& speed) const {
    x = 0.0f, y = 0.0f, speed = 100.0f;
    if (m_internal.empty()) return;
    const auto take = [&](const InternalPoint& p) { x = p.x, y = p.y, speed = p.speed; };
    const size_t count = m_internal.size();
    fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    if (count == 1 || m_length == 0.0f || fraction == 0.0f) return take(m_internal.front());
    if (fraction == 1.0f) return take(m_internal.back());
    const float d = fraction * m_length;
    size_t j = 0;
    while (j + 2 < count && d >= m_internal[j + 1].distance) ++j;
    const InternalPoint& a = m_internal[j];
    const InternalPoint& b = m_internal[j + 1];
    take(a);
    if (b.distance == a.distance) return;
    const float t = (d - a.distance) / (b.distance - a.distance);
    x += (b.x - a.x) * t;
    y += (b.y - a.y) * t;
    speed += (b.speed - a.speed) * t;
}

float CPath::XPosition(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, x, y, speed);
    return x;
}

float CPath::YPosition(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, x, y, speed);
    return y;
}

void Path_Init() {
    for (CPath* path : PathItems()) delete path;
    PathItems().clear();
}

int Path_Add() {
    PathItems().push_back(new CPath());
    return static_cast<int>(PathItems().size()) - 1;
}

bool Path_Delete(int index) {
    CPath* path = Path_Data(index);
    if (path == nullptr) return false;
    delete path;
    PathItems()[static_cast<size_t>(index)] = nullptr;
    return true;
}

CPath* Path_Data(int index) {
    if (index < 0 || static_cast<size_t>(index) >= PathItems().size()) return nullptr;
    return PathItems()[static_cast<size_t>(index)];
}
