#include "Files/Camera/Camera_Manager.h"

#include <algorithm>

#include "Files/Code/VM_GC.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"

CCameraManager g_CM;
int g_DefaultCameraID = -1;

namespace {

// The manager's script instance is a root of every pass while a room exists.
ZubObjectBase* CameraScriptRoot() {
    return Run_Room != nullptr ? static_cast<ZubObjectBase*>(g_CM.GetScriptInstance()) : nullptr;
}

}  // namespace

CCameraManager::CCameraManager() : m_slots(1, nullptr) { GC_AddDynamicRootSource(&CameraScriptRoot); }

CCameraManager::~CCameraManager() { DeleteAll(); }

void CCameraManager::DeleteAll() {
    for (CCamera*& camera : m_slots) {
        delete camera;
        camera = nullptr;
    }
}

void CCameraManager::Grow(int capacity) {
    m_slots.resize(static_cast<size_t>(capacity), nullptr);
    m_capacity = capacity;
}

void CCameraManager::Place(CCamera* camera, int slot) {
    m_slots[static_cast<size_t>(slot)] = camera;
    camera->SetID(slot);
    m_lastFoundSlot = slot;
}

int CCameraManager::TakeFreeSlot() {
    for (int slot = std::max(m_firstSearchSlot, 0); slot < m_capacity; ++slot)
        if (m_slots[static_cast<size_t>(slot)] == nullptr) return slot;
    const int slot = m_capacity;
    Grow(m_capacity * 2);
    return slot;
}

CCamera* CCameraManager::CreateCamera() {
    auto* camera = new CCamera();
    Place(camera, TakeFreeSlot());
    return camera;
}

CCamera* CCameraManager::FindInSlots(int id) {
    const int slot = FindCameraInList(id);
    return slot >= 0 ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

int CCameraManager::FindCameraInList(int id) {
    if (m_lastFoundSlot >= 0 && m_lastFoundSlot < m_capacity) {
        CCamera* last = m_slots[static_cast<size_t>(m_lastFoundSlot)];
        if (last != nullptr && last->GetID() == id) return m_lastFoundSlot;
    }
    for (int slot = 0; slot < m_capacity; ++slot) {
        CCamera* camera = m_slots[static_cast<size_t>(slot)];
        if (camera != nullptr && camera->GetID() == id) {
            m_lastFoundSlot = slot;
            return slot;
        }
    }
    return -1;
}

CCamera* CCameraManager::GetCamera(int id) {
    if (m_lastFoundSlot >= 0 && m_lastFoundSlot < m_capacity) {
        CCamera* last = m_slots[static_cast<size_t>(m_lastFoundSlot)];
        if (last != nullptr && last->GetID() == id) return last;
    }
    for (CCamera* camera : m_roomCameras)
        if (camera != nullptr && camera->GetID() == id) return camera;
    if (id == -1) return nullptr;
    return FindInSlots(id);
}

void CCameraManager::DestroyCamera(int id) {
    if (id == -1) return;
    const int slot = FindCameraInList(id);
    if (slot < 0) return;
    CCamera* camera = m_slots[static_cast<size_t>(slot)];
    if (camera == m_pActiveCamera) m_pActiveCamera = nullptr;
    if (camera == m_pTempCamera) m_pTempCamera = nullptr;
    GR_handle_destroyed_camera(id);
    delete camera;
    m_slots[static_cast<size_t>(slot)] = nullptr;
    if (m_lastFoundSlot == slot) m_lastFoundSlot = -1;
    if (Run_Room != nullptr) {
        BuildRoomCameraList();
        return;
    }
    for (CCamera*& entry : m_roomCameras)
        if (entry == camera) entry = nullptr;
}

void CCameraManager::AddCameraToList(CCamera* camera, int id) {
    if (camera == nullptr) return;
    if (id == -1) {
        Place(camera, TakeFreeSlot());
        return;
    }
    if (id < 0) return;
    if (id >= m_capacity) {
        const int doubled = m_capacity * 2;
        Grow(id < doubled ? doubled : id + 16);
    }
    if (m_slots[static_cast<size_t>(id)] != nullptr) DestroyCamera(m_slots[static_cast<size_t>(id)]->GetID());
    Place(camera, id);
}

CCamera* CCameraManager::CreateCameraFromView(const CViewHox* view) {
    if (view == nullptr) return nullptr;
    CCamera* camera = CreateCamera();
    camera->SetViewX(view->m_viewX);
    camera->SetViewY(view->m_viewY);
    camera->SetViewWidth(view->m_viewW);
    camera->SetViewHeight(view->m_viewH);
    camera->SetViewBorderX(static_cast<float>(view->m_borderH));
    camera->SetViewBorderY(static_cast<float>(view->m_borderV));
    camera->SetViewSpeedX(static_cast<float>(view->m_speedH));
    camera->SetViewSpeedY(static_cast<float>(view->m_speedV));
    camera->SetViewAngle(0.0f);
    camera->SetTargetInstance(view->m_objectIndex);
    camera->Build2DView(view->m_viewX + view->m_viewW / 2.0f, view->m_viewY + view->m_viewH / 2.0f);
    return camera;
}

CCamera* CCameraManager::CloneCamera(int id) {
    CCamera* source = GetCamera(id);
    if (source == nullptr) return nullptr;
    CCamera* camera = CreateCamera();
    camera->SetViewX(source->GetViewX());
    camera->SetViewY(source->GetViewY());
    camera->SetViewWidth(source->GetViewWidth());
    camera->SetViewHeight(source->GetViewHeight());
    camera->SetViewSpeedX(source->GetViewSpeedX());
    camera->SetViewSpeedY(source->GetViewSpeedY());
    camera->SetViewBorderX(source->GetViewBorderX());
    camera->SetViewBorderY(source->GetViewBorderY());
    camera->SetViewAngle(source->GetViewAngle());
    camera->SetTargetInstance(source->GetTargetInstance());
    camera->SetBeginScript(source->GetBeginScript());
    camera->SetEndScript(source->GetEndScript());
    camera->SetUpdateScript(source->GetUpdateScript());
    camera->SetViewMat(source->GetViewMat());
    camera->SetProjMat(source->GetProjMat());
    camera->m_roomCopy = true;
    camera->m_keep = source->m_keep;
    return camera;
}

CCamera* CCameraManager::GetTempCamera() {
    if (m_pTempCamera == nullptr) m_pTempCamera = CreateCamera();
    return m_pTempCamera;
}

void CCameraManager::BuildRoomCameraList() {
    if (Run_Room == nullptr) return;
    m_roomCameras[0] = g_DefaultCameraID == -1 ? nullptr : FindInSlots(g_DefaultCameraID);
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        const CViewHox* view = Run_Room->m_Views[i];
        const int id = view != nullptr ? view->m_cameraId : -1;
        m_roomCameras[i + 1] = id == -1 ? nullptr : FindInSlots(id);
    }
}

void CCameraManager::StartRoom() {
    if (m_pScriptInstance == nullptr) m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
    BuildRoomCameraList();
}

void CCameraManager::EndRoom() {
    if (m_pScriptInstance != nullptr && !g_fGarbageCollection) delete m_pScriptInstance;
    m_pScriptInstance = nullptr;
    for (int slot = std::max(m_firstSearchSlot, 0); slot < m_capacity; ++slot) {
        CCamera* camera = m_slots[static_cast<size_t>(slot)];
        if (camera != nullptr && camera->m_roomCopy && !camera->m_keep) DestroyCamera(camera->GetID());
    }
    std::fill(std::begin(m_roomCameras), std::end(m_roomCameras), nullptr);
}

void CCameraManager::Clean() {
    DeleteAll();
    m_pActiveCamera = nullptr;
    m_pScriptInstance = nullptr;
    m_pTempCamera = nullptr;
    m_lastFoundSlot = -1;
    std::fill(std::begin(m_roomCameras), std::end(m_roomCameras), nullptr);
}
