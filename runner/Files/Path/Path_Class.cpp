#include "Files/Path/Path_Class.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Option/Option_Main.h"
#include "Files/Room/Wad.h"

const CPathPoint g_wayPoint{0.0f, 0.0f, 1.0f};

namespace {

constexpr float kPi = 3.1415927f;
// A half of a curve piece whose control leg is this short is not split.
constexpr float kSplitLegSquared = 16.0f;

CPathPoint Mid(const CPathPoint& a, const CPathPoint& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f};
}

float LegSquared(const CPathPoint& a, const CPathPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

struct PathVertex {
    float x, y, z;
    uint32_t colour;
};

}  // namespace

const CPathPoint& CPath::GetPoint(int index) const {
    return index >= 0 && index < GetCount() ? m_points[static_cast<size_t>(index)] : g_wayPoint;
}

void CPath::SetKind(int kind) {
    m_kind = kind == 1 ? 1 : 0;
    ComputeInternal();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    ComputeInternal();
}

void CPath::SetPrecision(int precision) {
    m_precision = std::clamp(precision, 0, 8);
    ComputeInternal();
}

void CPath::AddPoint(float x, float y, float speed) { InsertPoint(GetCount(), x, y, speed); }

void CPath::InsertPoint(int index, float x, float y, float speed) {
    if (index < 0 || index > GetCount()) return;
    m_points.insert(m_points.begin() + index, CPathPoint{x, y, speed});
    ComputeInternal();
}

void CPath::ChangePoint(int index, float x, float y, float speed) {
    if (index < 0 || index >= GetCount()) return;
    m_points[static_cast<size_t>(index)] = {x, y, speed};
    ComputeInternal();
}

void CPath::DeletePoint(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_points.erase(m_points.begin() + index);
    ComputeInternal();
}

void CPath::Clear() {
    m_points.clear();
    m_points.shrink_to_fit();
    ComputeInternal();
}

void CPath::Assign(const CPath& other) {
    m_kind = other.m_kind;
    m_closed = other.m_closed;
    m_precision = other.m_precision;
    m_points = other.m_points;
    ComputeInternal();
}

void CPath::Append(const CPath* other) {
    if (other == nullptr || other->m_points.empty()) return;
    const std::vector<CPathPoint> copy = other->m_points;  // other may be this path
    m_points.insert(m_points.end(), copy.begin(), copy.end());
    ComputeInternal();
}

void CPath::ComputeInternal() {
    if (m_kind == 1)
        ComputeCurved();
    else
        ComputeLinear();
    ComputeLength();
}

void CPath::ComputeLinear() {
    m_internal.clear();
    for (const CPathPoint& p : m_points) m_internal.push_back({p.x, p.y, p.speed, 0.0f});
    if (m_closed && !m_points.empty()) m_internal.push_back(m_internal.front());
}

// Each piece is the quadratic curve between the midpoints of its two legs,
// with the middle control point as its control. A closed path of precision
// 0 has no samples and so no internal points.
void CPath::ComputeCurved() {
    m_internal.clear();
    const int n = GetCount();
    if (n == 0) return;
    const auto at = [&](int i) -> const CPathPoint& { return m_points[static_cast<size_t>(i % n)]; };
    if (!m_closed) m_internal.push_back({at(0).x, at(0).y, at(0).speed, 0.0f});
    const int last = m_closed ? n - 1 : n - 3;
    for (int i = 0; i <= last; ++i) {
        const CPathPoint& a = at(i);
        const CPathPoint& b = at(i + 1);
        const CPathPoint& c = at(i + 2);
        HandlePiece(m_precision, Mid(a, b), b, Mid(b, c));
    }
    if (!m_closed)
        m_internal.push_back({at(n - 1).x, at(n - 1).y, at(n - 1).speed, 0.0f});
    else if (!m_internal.empty())
        m_internal.push_back(m_internal.front());
}

void CPath::HandlePiece(int depth, const CPathPoint& p1, const CPathPoint& p2, const CPathPoint& p3) {
    if (depth == 0) return;
    const CPathPoint m{(p1.x + 2.0f * p2.x + p3.x) / 4.0f, (p1.y + 2.0f * p2.y + p3.y) / 4.0f,
                       (p1.speed + 2.0f * p2.speed + p3.speed) / 4.0f};
    if (LegSquared(p1, p2) > kSplitLegSquared) HandlePiece(depth - 1, p1, Mid(p1, p2), m);
    m_internal.push_back({m.x, m.y, m.speed, 0.0f});
    if (LegSquared(p2, p3) > kSplitLegSquared) HandlePiece(depth - 1, m, Mid(p2, p3), p3);
}

void CPath::ComputeLength() {
    m_length = 0.0f;
    if (m_internal.empty()) return;
    m_internal.front().distance = 0.0f;
    for (size_t i = 1; i < m_internal.size(); ++i) {
        const float dx = m_internal[i].x - m_internal[i - 1].x;
        const float dy = m_internal[i].y - m_internal[i - 1].y;
        m_internal[i].distance = m_internal[i - 1].distance + std::sqrt(dx * dx + dy * dy);
    }
    m_length = m_internal.back().distance;
}

void CPath::GetPosition(float fraction, float& x, float& y, float& speed) const {
    x = 0.0f, y = 0.0f, speed = 100.0f;
    if (m_internal.empty()) return;
    const auto take = [&](const InternalPoint& p) { x = p.x, y = p.y, speed = p.speed; };
    const size_t count = m_internal.size();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (count == 1 || m_length == 0.0f || fraction == 0.0f) return take(m_internal.front());
    if (fraction == 1.0f) return take(m_internal.back());
    const float d = fraction * m_length;
    // The first point at or beyond d ends the segment.
    const auto beyond = std::upper_bound(m_internal.begin() + 1, m_internal.end() - 1, d,
                                         [](float value, const InternalPoint& p) { return value < p.distance; });
    const size_t j = static_cast<size_t>(beyond - m_internal.begin()) - 1;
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

float CPath::Speed(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, x, y, speed);
    return speed;
}

void CPath::Center(float& x, float& y) const {
    x = 0.0f, y = 0.0f;
    if (m_points.empty()) return;
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const CPathPoint& p : m_points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    x = (minX + maxX) * 0.5f;
    y = (minY + maxY) * 0.5f;
}

void CPath::Reverse() {
    if (m_points.size() < 2) return;
    std::reverse(m_points.begin(), m_points.end());
    ComputeInternal();
}

void CPath::Shift(float dx, float dy) {
    for (CPathPoint& p : m_points) p.x += dx, p.y += dy;
    ComputeInternal();
}

template <typename Transform>
void CPath::AboutCentre(Transform transform) {
    float cx, cy;
    Center(cx, cy);
    for (CPathPoint& p : m_points) {
        float x = p.x - cx, y = p.y - cy;
        transform(x, y);
        p.x = x + cx, p.y = y + cy;
    }
    ComputeInternal();
}

void CPath::Mirror() {
    AboutCentre([](float& x, float&) { x = -x; });
}

void CPath::Flip() {
    AboutCentre([](float&, float& y) { y = -y; });
}

void CPath::Rotate(float degrees) {
    const float theta = degrees * kPi / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    AboutCentre([&](float& x, float& y) {
        const float nx = x * c + y * s;
        y = -x * s + y * c;
        x = nx;
    });
}

void CPath::Scale(float sx, float sy) {
    AboutCentre([&](float& x, float& y) { x *= sx, y *= sy; });
}

int CPath::DrawVertexCount() const {
    const int segments = static_cast<int>(std::nearbyint(m_length * 0.25f));
    if (segments == 0) return 0;
    return segments + (m_closed ? 1 : 0);
}

void CPath::Draw(float x, float y, bool absolute) const {
    const int count = DrawVertexCount();
    if (count == 0) return;
    float startX, startY, speed;
    GetPosition(0.0f, startX, startY, speed);
    const float dx = absolute ? x : x - startX;
    const float dy = absolute ? y : y - startY;
    auto* v = static_cast<PathVertex*>(
        Graphics::AllocVerts(PT_LINESTRIP, g_SolidWhiteTexturePtr, sizeof(PathVertex), count));
    if (v == nullptr) return;
    for (int k = 0; k < count; ++k) {
        float px, py;
        GetPosition(static_cast<float>(k) / static_cast<float>(count), px, py, speed);
        v[k] = {px + dx, py + dy, GR_Depth, Draw_Color};
    }
}

bool CPath::LoadFromChunk(const uint8_t* base, uint64_t length, uint32_t offset) {
    const WadView file{base, length};
    if (!file.Holds(offset, 20)) return false;
    const uint32_t count = file.U32(offset + 16);
    if (count > (length - offset - 20) / 12) return false;
    m_kind = file.I32(offset + 4);
    m_closed = file.I32(offset + 8) != 0;
    m_precision = file.I32(offset + 12);
    m_points.resize(count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t at = offset + 20 + 12 * uint64_t{k};
        m_points[k] = {file.F32(at), file.F32(at + 4), file.F32(at + 8)};
    }
    ComputeInternal();
    return true;
}
