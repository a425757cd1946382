#include "Files/Buffer/IBuffer.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Conversion.h"

namespace {

void WriteNumber(IBuffer* buffer, eBuffer_Type type, double value) {
    RValue item{};
    item.kind = VALUE_REAL;
    item.val = value;
    buffer->Write(type, &item);
}

void WriteS32(IBuffer* buffer, int32_t value) { WriteNumber(buffer, buffer_s32, value); }

// Typed reads that remember a read past the end.
class BlockReader {
public:
    explicit BlockReader(IBuffer* buffer) : m_buffer(buffer) {}

    int32_t S32() {
        RValue item = Item(buffer_s32);
        return m_ok ? ZubGetInt32(&item, 0) : 0;
    }
    float F32() {
        RValue item = Item(buffer_f32);
        return m_ok ? ZubGetFloat(&item, 0) : 0.0f;
    }
    bool Flag() {
        RValue item = Item(buffer_s32);
        return m_ok && ZubGetBool(&item, 0);
    }
    bool Ok() const { return m_ok; }

private:
    RValue Item(eBuffer_Type type) {
        RValue item{};
        item.kind = VALUE_REAL;
        if (!m_ok) return item;
        m_ok = m_buffer->Read(type, &item) == 0 && m_buffer->m_Tell <= m_buffer->m_Size;
        return item;
    }

    IBuffer* m_buffer;
    bool m_ok = true;
};

void SerializeMatrix(const zubMatrix& m, IBuffer* buffer) {
    for (float element : m.m) WriteNumber(buffer, buffer_f32, element);
}

zubMatrix DeSerializeMatrix(BlockReader& reader) {
    zubMatrix m{};
    for (float& element : m.m) element = reader.F32();
    return m;
}

int32_t ScriptNumber(RValue* script) {
    return (script->kind & MASK_KIND_RVALUE) == VALUE_OBJECT ? -1 : ZubGetInt32(script, 0);
}

void SetScriptNumber(RValue* script, int32_t value) {
    FREE_RValue(script);
    script->kind = VALUE_REAL;
    script->flags = 0;
    script->val = value;
}

bool SaneId(int32_t id) { return id >= 0 && id < kMaxSavedCameraId; }

}  // namespace

void CCamera::Serialize(IBuffer* buffer) {
    WriteS32(buffer, m_id);
    for (const zubMatrix* m : {&m_projMat, &m_viewMat, &m_viewProjMat, &m_invProjMat, &m_invViewMat, &m_invViewProjMat})
        SerializeMatrix(*m, buffer);
    for (float v : {m_viewX, m_viewY, m_viewWidth, m_viewHeight, m_speedX, m_speedY, m_borderX, m_borderY, m_angle})
        WriteNumber(buffer, buffer_f32, v);
    WriteS32(buffer, m_target);
    for (RValue* script : {&m_beginScript, &m_endScript, &m_updateScript}) WriteS32(buffer, ScriptNumber(script));
    WriteS32(buffer, m_is2D ? 1 : 0);
    WriteS32(buffer, m_dirty ? 1 : 0);
}

bool CCamera::DeSerialize(IBuffer* buffer) {
    BlockReader reader(buffer);
    m_id = reader.S32();
    for (zubMatrix* m : {&m_projMat, &m_viewMat, &m_viewProjMat, &m_invProjMat, &m_invViewMat, &m_invViewProjMat})
        *m = DeSerializeMatrix(reader);
    for (float* v : {&m_viewX, &m_viewY, &m_viewWidth, &m_viewHeight, &m_speedX, &m_speedY, &m_borderX, &m_borderY,
                     &m_angle})
        *v = reader.F32();
    m_target = reader.S32();
    for (RValue* script : {&m_beginScript, &m_endScript, &m_updateScript}) SetScriptNumber(script, reader.S32());
    m_is2D = reader.Flag();
    m_dirty = reader.Flag();
    return reader.Ok();
}

void CCameraManager::Serialize(IBuffer* buffer) {
    WriteS32(buffer, m_capacity);
    for (CCamera* camera : m_slots) {
        WriteS32(buffer, camera != nullptr ? 1 : 0);
        if (camera != nullptr) camera->Serialize(buffer);
    }
}

bool CCameraManager::ReadBlock(IBuffer* buffer, SavedCameras& out) {
    BlockReader reader(buffer);
    const int32_t count = reader.S32();
    if (!reader.Ok() || count < 0 || count > kMaxSavedCameraId) return false;
    for (int32_t i = 0; i < count; ++i) {
        const bool present = reader.Flag();
        if (!reader.Ok()) return false;
        if (!present) continue;
        auto camera = std::make_unique<CCamera>();
        if (!camera->DeSerialize(buffer) || !SaneId(camera->GetID())) return false;
        out.push_back(std::move(camera));
    }
    return true;
}

void CCameraManager::ApplyBlock(SavedCameras& cameras) {
    for (int slot = 0; slot < m_capacity; ++slot)
        if (CCamera* camera = m_slots[static_cast<size_t>(slot)]) DestroyCamera(camera->GetID());
    for (std::unique_ptr<CCamera>& camera : cameras) {
        const int id = camera->GetID();
        AddCameraToList(camera.release(), id);
    }
    cameras.clear();
}

bool CCameraManager::DeSerialize(IBuffer* buffer) {
    SavedCameras cameras;
    if (!ReadBlock(buffer, cameras)) return false;
    ApplyBlock(cameras);
    return true;
}
