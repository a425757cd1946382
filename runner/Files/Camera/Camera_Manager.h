// Cameras: a view rectangle with its view and projection matrices, target
// following and script hooks; the manager owns them by id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Support/Support_Matrix.h"

class IBuffer;
struct CInstance;
struct CViewHox;
class CCamera;

// Keeps a camera's script values alive while one of them is a method.
struct Camera_GCProxy : ZubObjectBase {
    explicit Camera_GCProxy(CCamera* camera);

    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;
    void Detach();

    CCamera* m_pCamera;
};

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    void BuildView();
    void Build2DView(float cx, float cy);
    void Build3DView(float cx, float cy);
    void ApplyMatrices();

    void SetViewMat(const zubMatrix& m);
    void SetProjMat(const zubMatrix& m);
    zubMatrix GetProjMat() const { return m_projMat; }
    zubMatrix GetViewMat() const { return m_viewMat; }
    zubMatrix GetViewProjMat() const { return m_viewProjMat; }
    zubMatrix GetInvProjMat() const { return m_invProjMat; }
    zubMatrix GetInvViewMat() const { return m_invViewMat; }
    zubMatrix GetInvViewProjMat() const { return m_invViewProjMat; }
    zubVector3 GetCamPos() const;

    bool IsOrthoProj() const { return m_projMat.m[11] == 0.0f; }
    bool Update2D();
    bool Is2D() const { return m_is2D; }
    void SetViewDirty(bool dirty) { m_dirty = dirty; }
    bool IsViewDirty() const { return m_dirty; }

    void SetViewX(float v) { m_viewX = v; }
    float GetViewX() const { return m_viewX; }
    void SetViewY(float v) { m_viewY = v; }
    float GetViewY() const { return m_viewY; }
    void SetViewWidth(float v) { m_viewWidth = v; }
    float GetViewWidth() const { return m_viewWidth; }
    void SetViewHeight(float v) { m_viewHeight = v; }
    float GetViewHeight() const { return m_viewHeight; }
    void SetViewSpeedX(float v) { m_speedX = v; }
    float GetViewSpeedX() const { return m_speedX; }
    void SetViewSpeedY(float v) { m_speedY = v; }
    float GetViewSpeedY() const { return m_speedY; }
    void SetViewBorderX(float v) { m_borderX = v; }
    float GetViewBorderX() const { return m_borderX; }
    void SetViewBorderY(float v) { m_borderY = v; }
    float GetViewBorderY() const { return m_borderY; }
    void SetViewAngle(float v) { m_angle = v; }
    float GetViewAngle() const { return m_angle; }
    void SetTargetInstance(int32_t v) { m_target = v; }
    int32_t GetTargetInstance() const { return m_target; }
    void SetID(int32_t v) { m_id = v; }
    int32_t GetID() const { return m_id; }

    void SetBeginScript(RValue* value);
    void SetEndScript(RValue* value);
    void SetUpdateScript(RValue* value);
    RValue* GetBeginScript() { return &m_beginScript; }
    RValue* GetEndScript() { return &m_endScript; }
    RValue* GetUpdateScript() { return &m_updateScript; }

    bool ExecuteScript(RValue* value);
    void Begin() { ExecuteScript(&m_beginScript); }
    void End() { ExecuteScript(&m_endScript); }
    void CameraUpdate();
    void CopyFrom(const CCamera* other);
    void Mark4GC(uint32_t* bits, int count);

    void Serialize(IBuffer* buffer);
    // False when the record runs past the buffer's end.
    bool DeSerialize(IBuffer* buffer);

    bool m_roomCopy = false;
    bool m_keep = false;

private:
    void SetScript(RValue& slot, RValue* value, const char* builtin);
    void Rebuild(float cx, float cy);
    void SetDerived();
    CInstance* FindTarget() const;

    Camera_GCProxy* m_pProxy = nullptr;
    zubMatrix m_projMat, m_viewMat, m_viewProjMat, m_invProjMat, m_invViewMat, m_invViewProjMat;
    float m_viewX = 0, m_viewY = 0, m_viewWidth = 0, m_viewHeight = 0;
    float m_speedX = 0, m_speedY = 0;
    float m_borderX = 0, m_borderY = 0;
    float m_angle = 0;
    int32_t m_target = -1;
    int32_t m_id = -1;
    RValue m_beginScript{}, m_endScript{}, m_updateScript{};
    bool m_is2D = true;
    bool m_dirty = false;
};

// Cameras read from a saved block, not yet placed.
using SavedCameras = std::vector<std::unique_ptr<CCamera>>;

class CCameraManager {
public:
    CCameraManager();
    ~CCameraManager();
    CCameraManager(const CCameraManager&) = delete;
    CCameraManager& operator=(const CCameraManager&) = delete;

    CCamera* CreateCamera();
    CCamera* GetCamera(int id);
    int FindCameraInList(int id);
    CCamera* GetActiveCamera() const { return m_pActiveCamera; }
    void SetActiveCamera(int id) { m_pActiveCamera = GetCamera(id); }
    void SetActiveCamera(CCamera* camera) { m_pActiveCamera = camera; }
    void DestroyCamera(int id);
    void AddCameraToList(CCamera* camera, int id);
    CCamera* CreateCameraFromView(const CViewHox* view);
    CCamera* CloneCamera(int id);
    CCamera* GetTempCamera();
    void BuildRoomCameraList();
    void StartRoom();
    void EndRoom();
    void Clean();
    // Registers the camera and view built-ins.
    static void SetupKezFunctions();
    CInstance* GetScriptInstance() const { return m_pScriptInstance; }
    int GetCapacity() const { return m_capacity; }

    void Serialize(IBuffer* buffer);
    // Reads the whole block before changing the table; false on a short or
    // unsound block, which leaves the table as it was.
    bool DeSerialize(IBuffer* buffer);
    static bool ReadBlock(IBuffer* buffer, SavedCameras& out);
    void ApplyBlock(SavedCameras& cameras);

    int m_firstSearchSlot = 0;
    int m_lastFoundSlot = -1;

private:
    int TakeFreeSlot();
    CCamera* FindInSlots(int id);
    void Grow(int capacity);
    void Place(CCamera* camera, int slot);
    void DeleteAll();

    CCamera* m_pActiveCamera = nullptr;
    CInstance* m_pScriptInstance = nullptr;
    std::vector<CCamera*> m_slots;
    CCamera* m_roomCameras[9] = {};
    int m_capacity = 1;
    CCamera* m_pTempCamera = nullptr;
};

// Saved camera ids at or above this are refused.
constexpr int kMaxSavedCameraId = 1 << 16;

extern CCameraManager g_CM;
extern int g_DefaultCameraID;

// The view area and culling rectangle from a view and projection.
void UpdateViewExtents(zubMatrix& view, zubMatrix& projection, zubMatrix* inverseView,
                       zubMatrix* inverseViewProjection);
// The inverse of m (m itself when singular).
zubMatrix Camera_Invert(const zubMatrix& m);
