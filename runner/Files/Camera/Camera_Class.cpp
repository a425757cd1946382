#include <algorithm>
#include <cmath>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/VM_GC.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kTargetGone = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;
constexpr uint32_t kScriptRefType = 0x1000005;
constexpr int kScriptBase = 100000;

zubMatrix Identity() {
    zubMatrix m{};
    for (int i = 0; i < 4; ++i) m.m[i * 5] = 1.0f;
    return m;
}

void SetNumber(RValue& value, double number) {
    FREE_RValue(&value);
    value.kind = VALUE_REAL;
    value.flags = 0;
    value.val = number;
}

// Zero test where NaN counts as non-zero.
bool IsZero(float v) { return v == 0.0f; }

bool IsScriptValue(const RValue* v) {
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    case VALUE_OBJECT: return JS_IsCallable(v);
    case VALUE_REF: return static_cast<uint32_t>(static_cast<uint64_t>(v->v64) >> 32) == kScriptRefType;
    default: return false;
    }
}

bool IsMethod(const RValue* v) { return (v->kind & MASK_KIND_RVALUE) == VALUE_OBJECT; }

// Saves Current_Object and sets it for a camera's script.
class CurrentObjectScope {
public:
    explicit CurrentObjectScope(int object) : m_saved(Current_Object) { Current_Object = object; }
    ~CurrentObjectScope() { Current_Object = m_saved; }
    CurrentObjectScope(const CurrentObjectScope&) = delete;
    CurrentObjectScope& operator=(const CurrentObjectScope&) = delete;

private:
    int m_saved;
};

// Frees the result however the script ends.
struct ScopedResult {
    RValue value{};
    ScopedResult() { value.kind = VALUE_UNSET; }
    ~ScopedResult() { FREE_RValue(&value); }
    ScopedResult(const ScopedResult&) = delete;
    ScopedResult& operator=(const ScopedResult&) = delete;
};

float Cofactor3(const float* m, int row, int col) {
    int r[3], c[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != row) r[k++] = i;
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != col) c[k++] = i;
    auto at = [&](int i, int j) { return m[r[i] * 4 + c[j]]; };
    const float det = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                      at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                      at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    return ((row + col) & 1) != 0 ? -det : det;
}

}  // namespace

zubMatrix Camera_Invert(const zubMatrix& in) {
    zubMatrix cof{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cof.m[r * 4 + c] = Cofactor3(in.m, r, c);
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) det += in.m[c] * cof.m[c];
    if (det == 0.0f || !std::isfinite(det)) return in;
    zubMatrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r * 4 + c] = cof.m[c * 4 + r] / det;
    return out;
}

// ---------------------------------------------------------------- GC proxy

Camera_GCProxy::Camera_GCProxy(CCamera* camera) : ZubObjectBase(0, VALUE_UNSET), m_pCamera(camera) {
    RegisterWithCollector();
    m_kind = OBJECT_KIND_CONTAINER;
    AddGlobalObject(this);
}

bool Camera_GCProxy::Mark4GC(uint32_t* bits, int count) {
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    if (m_pCamera != nullptr) m_pCamera->Mark4GC(bits, count);
    return true;
}

void Camera_GCProxy::Free(bool keepTable) {
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void Camera_GCProxy::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

void Camera_GCProxy::Detach() {
    m_pCamera = nullptr;
    RemoveGlobalObject(this);
}

// ---------------------------------------------------------------- camera

CCamera::CCamera()
    : m_projMat(Identity()), m_viewMat(Identity()), m_viewProjMat(Identity()), m_invProjMat(Identity()),
      m_invViewMat(Identity()), m_invViewProjMat(Identity()) {
    for (RValue* script : {&m_beginScript, &m_endScript, &m_updateScript}) SetNumber(*script, -1.0);
}

CCamera::~CCamera() {
    if (m_pProxy != nullptr) {
        m_pProxy->Detach();
        m_pProxy = nullptr;
    }
    for (RValue* script : {&m_beginScript, &m_endScript, &m_updateScript}) {
        FREE_RValue(script);
        script->kind = VALUE_UNDEFINED;
    }
}

bool CCamera::Update2D() {
    const float* p = m_projMat.m;
    const float* v = m_viewMat.m;
    m_is2D = IsZero(p[1]) && IsZero(p[2]) && IsZero(p[4]) && IsZero(p[6]) && IsZero(p[8]) && IsZero(p[9]) &&
             IsZero(p[11]) && IsZero(v[2]) && IsZero(v[6]);
    return m_is2D;
}

void CCamera::SetDerived() {
    zubMatrix::Multiply(m_viewProjMat, m_viewMat, m_projMat);
    m_invViewProjMat = Camera_Invert(m_viewProjMat);
    Update2D();
}

void CCamera::SetViewMat(const zubMatrix& m) {
    m_viewMat = m;
    m_invViewMat = Camera_Invert(m);
    SetDerived();
}

void CCamera::SetProjMat(const zubMatrix& m) {
    m_projMat = m;
    m_invProjMat = Camera_Invert(m);
    SetDerived();
}

zubVector3 CCamera::GetCamPos() const { return {m_invViewMat.m[12], m_invViewMat.m[13], m_invViewMat.m[14]}; }

void CCamera::BuildView() { Rebuild(m_viewX + m_viewWidth / 2.0f, m_viewY + m_viewHeight / 2.0f); }

void CCamera::Rebuild(float cx, float cy) {
    if (m_projMat.m[11] != 0.0f)
        Build3DView(cx, cy);
    else
        Build2DView(cx, cy);
}

namespace {
zubVector3 UpVector(float angle) {
    const float a = angle * -kDegToRad;
    return {std::sin(a), std::cos(a), 0.0f};
}
}  // namespace

void CCamera::Build2DView(float cx, float cy) {
    zubMatrix view, proj;
    zubMatrix::LookAtLH(view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, UpVector(m_angle));
    zubMatrix::OrthoLH(proj, m_viewWidth, m_viewHeight, 0.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_dirty = false;
}

void CCamera::Build3DView(float cx, float cy) {
    zubMatrix view, proj;
    zubMatrix::LookAtLH(view, {cx, cy, -m_viewWidth}, {cx, cy, 0.0f}, UpVector(m_angle));
    zubMatrix::PerspectiveLH(proj, 1.0f, -m_viewHeight / m_viewWidth, 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_dirty = false;
}

void CCamera::ApplyMatrices() {
    if (m_dirty) BuildView();
    UpdateViewExtents(m_viewMat, m_projMat, &m_invViewMat, &m_invViewProjMat);
    zubMatrix proj = m_projMat;
    if (g_RenderTargetActive != -1)
        for (int r = 0; r < 4; ++r) proj.m[4 * r + 1] = -proj.m[4 * r + 1];
    Graphics::SetMatrices(nullptr, m_viewMat.m, proj.m);
}

void CCamera::SetScript(RValue& slot, RValue* value, const char* builtin) {
    if (!IsScriptValue(value)) ZubError("%s :: invalid script reference", builtin);
    if (IsMethod(value) && m_pProxy == nullptr) m_pProxy = new Camera_GCProxy(this);
    PushContextStack(m_pProxy);
    COPY_RValue(&slot, value);
    PopContextStack(1);
}

void CCamera::SetBeginScript(RValue* value) { SetScript(m_beginScript, value, "camera_set_begin_script"); }
void CCamera::SetEndScript(RValue* value) { SetScript(m_endScript, value, "camera_set_end_script"); }
void CCamera::SetUpdateScript(RValue* value) { SetScript(m_updateScript, value, "camera_set_update_script"); }

bool CCamera::ExecuteScript(RValue* value) {
    if (value == nullptr) return false;
    CurrentObjectScope scope(m_id);
    ScopedResult result;
    CInstance* self = g_CM.GetScriptInstance();
    if (IsMethod(value)) {
        Call_RValue(self, &result.value, value, 0, nullptr);
        return true;
    }
    const int32_t index = ZubGetInt32(value, 0);
    if (index == -1) return false;
    if (self == nullptr) return true;
    Script_Perform(index < kScriptBase ? index + kScriptBase : index, self, self, 0, &result.value, nullptr);
    return true;
}

CInstance* CCamera::FindTarget() const {
    if (m_target < 0) return nullptr;
    if (m_target >= kScriptBase) {
        CInstance* instance = CInstance::Find(m_target);
        return instance != nullptr && (instance->i_flags & kTargetGone) == 0 ? instance : nullptr;
    }
    CObjectHox* object = Object_Data(m_target);
    if (object == nullptr) return nullptr;
    for (auto* node = object->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
        if (node->m_pObj != nullptr && (node->m_pObj->i_flags & kTargetGone) == 0) return node->m_pObj;
    return nullptr;
}

namespace {

// The view position that keeps the target inside the borders.
float Follow(float target, float view, float size, float border) {
    if (2.0f * border >= size) return target - size / 2.0f;
    if (view > target - border) return target - border;
    if (target + border > view + size) return target + border - size;
    return view;
}

float LimitSpeed(float wanted, float view, float speed) {
    if (speed < 0.0f) return wanted;
    if (wanted < view && view - wanted > speed) wanted = view - speed;
    if (wanted > view && wanted - view > speed) wanted = view + speed;
    return wanted;
}

}  // namespace

void CCamera::CameraUpdate() {
    if (!ExecuteScript(&m_updateScript)) {
        if (CInstance* target = FindTarget()) {
            const float tx = std::floor(target->i_x);
            const float ty = std::floor(target->i_y);
            float nx = std::max(0.0f, Follow(tx, m_viewX, m_viewWidth, m_borderX));
            float ny = std::max(0.0f, Follow(ty, m_viewY, m_viewHeight, m_borderY));
            if (Run_Room != nullptr) {
                if (static_cast<float>(Run_Room->m_width) < nx + m_viewWidth) nx = Run_Room->m_width - m_viewWidth;
                if (static_cast<float>(Run_Room->m_height) < ny + m_viewHeight)
                    ny = Run_Room->m_height - m_viewHeight;
            }
            m_viewX = LimitSpeed(nx, m_viewX, m_speedX);
            m_viewY = LimitSpeed(ny, m_viewY, m_speedY);
            Rebuild(m_viewX + m_viewWidth / 2.0f, m_viewY + m_viewHeight / 2.0f);
        }
    }
    if (m_dirty) BuildView();
}

void CCamera::CopyFrom(const CCamera* other) {
    m_projMat = other->m_projMat;
    m_viewMat = other->m_viewMat;
    m_viewProjMat = other->m_viewProjMat;
    m_invProjMat = other->m_invProjMat;
    m_invViewMat = other->m_invViewMat;
    m_invViewProjMat = other->m_invViewProjMat;
    m_viewX = other->m_viewX;
    m_viewY = other->m_viewY;
    m_viewWidth = other->m_viewWidth;
    m_viewHeight = other->m_viewHeight;
    m_angle = other->m_angle;
}

void CCamera::Mark4GC(uint32_t*, int) {
    for (RValue* script : {&m_beginScript, &m_endScript, &m_updateScript}) AddGCRefRValue(script, m_pProxy);
}
