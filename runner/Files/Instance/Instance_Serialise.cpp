#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

namespace {

// Smallest record of a member variable: its slot id and a kind word.
constexpr int64_t kMinVariableBytes = 8;

using FloatField = float CInstance::*;

constexpr FloatField kImageFields[] = {&CInstance::i_imageindex, &CInstance::i_imagespeed,
                                       &CInstance::i_imagescalex, &CInstance::i_imagescaley,
                                       &CInstance::i_imageangle, &CInstance::i_imagealpha};
constexpr FloatField kMotionFields[] = {
    &CInstance::i_depth,     &CInstance::i_x,         &CInstance::i_y,        &CInstance::i_xstart,
    &CInstance::i_ystart,    &CInstance::i_xprevious, &CInstance::i_yprevious, &CInstance::i_direction,
    &CInstance::i_speed,     &CInstance::i_friction,  &CInstance::i_gravitydir, &CInstance::i_gravity,
    &CInstance::i_hspeed,    &CInstance::i_vspeed};
constexpr float CInstanceBBox::*kBoxFields[] = {&CInstanceBBox::left, &CInstanceBBox::right, &CInstanceBBox::top,
                                                &CInstanceBBox::bottom};

constexpr size_t kImageCount = std::size(kImageFields);
constexpr size_t kMotionCount = std::size(kMotionFields);
constexpr size_t kBoxCount = std::size(kBoxFields);

void Put(IBuffer* buffer, eBuffer_Type type, int64_t bits) {
    RValue field{};
    field.v64 = bits;
    field.kind = VALUE_INT64;
    buffer->Write(type, &field);
}

void PutS32(IBuffer* buffer, int32_t value) { Put(buffer, buffer_s32, value); }
void PutU32(IBuffer* buffer, uint32_t value) { Put(buffer, buffer_u32, value); }

void PutF32(IBuffer* buffer, float value) {
    RValue field{};
    field.val = value;
    field.kind = VALUE_REAL;
    buffer->Write(buffer_f32, &field);
}

void PutPathData(IBuffer* buffer, const CPathAndTimeline& p) {
    PutS32(buffer, p.pathIndex);
    for (float v : {p.pathPosition, p.pathPositionPrevious, p.pathSpeed, p.pathScale, p.pathOrientation})
        PutF32(buffer, v);
    PutS32(buffer, p.pathEndAction);
    PutF32(buffer, p.pathXStart);
    PutF32(buffer, p.pathYStart);
    PutS32(buffer, p.timelineIndex);
    for (float v : {p.timelinePrevPosition, p.timelinePosition, p.timelineSpeed}) PutF32(buffer, v);
}

// Typed reads that remember the first failure and then read zeros.
class RecordReader {
public:
    explicit RecordReader(IBuffer* buffer) : m_buffer(buffer) {}

    bool Ok() const { return m_ok; }

    int64_t BytesLeft() const {
        const int64_t left = int64_t(m_buffer->m_Size) - m_buffer->m_Tell;
        return left > 0 ? left : 0;
    }

    int32_t S32() { return ReadInt(buffer_s32).v32; }
    uint32_t U32() { return static_cast<uint32_t>(ReadInt(buffer_u32).v64); }

    float F32() {
        RValue field{};
        if (m_ok && m_buffer->Read(buffer_f32, &field) == 0) return static_cast<float>(field.val);
        m_ok = false;
        return 0.0f;
    }

    bool Value(RValue* out) {
        m_ok = m_ok && RValue_DeSerialise(m_buffer, out);
        return m_ok;
    }

    void Fail() { m_ok = false; }

private:
    IBuffer* m_buffer;
    bool m_ok = true;

    // An int32 (s32) or int64 (u32) value; zero after a failure.
    RValue ReadInt(eBuffer_Type type) {
        RValue field{};
        if (m_ok && m_buffer->Read(type, &field) == 0) return field;
        m_ok = false;
        return RValue{};
    }
};

struct SavedVariable {
    int32_t id = -1;
    RValue value{};
};

// A record read whole before anything of the instance changes.
struct SavedInstance {
    int32_t id = 0;
    uint32_t flags = 0;
    int32_t objectIndex = 0;
    int32_t spriteIndex = 0;
    float image[kImageCount] = {};
    uint32_t blend = 0;
    int32_t maskIndex = 0;
    float motion[kMotionCount] = {};
    float box[kBoxCount] = {};
    bool persistent = false;
    bool visible = false;
    int32_t timers[ALARM_COUNT] = {};
    bool hasPathData = false;
    CPathAndTimeline path;
    int32_t layer = -1;
    std::vector<SavedVariable> variables;

    SavedInstance() = default;
    SavedInstance(const SavedInstance&) = delete;
    SavedInstance& operator=(const SavedInstance&) = delete;
    ~SavedInstance() {
        for (SavedVariable& v : variables) FREE_RValue(&v.value);
    }
};

void ReadPathData(RecordReader& in, CPathAndTimeline* p) {
    p->pathIndex = in.S32();
    p->pathPosition = std::clamp(in.F32(), 0.0f, 1.0f);
    p->pathPositionPrevious = std::clamp(in.F32(), 0.0f, 1.0f);
    p->pathSpeed = in.F32();
    p->pathScale = in.F32();
    p->pathOrientation = in.F32();
    p->pathEndAction = in.S32();
    p->pathXStart = in.F32();
    p->pathYStart = in.F32();
    p->timelineIndex = in.S32();
    p->timelinePrevPosition = in.F32();
    p->timelinePosition = in.F32();
    p->timelineSpeed = in.F32();
}

// Named variables only: the record may come from another machine.
bool IsSavedSlot(int32_t id) {
    if (id < VARIABLE_FIRST_NAMED_SLOT) return false;
    const char* name = Code_Variable_Find_Name(nullptr, id);
    return name != nullptr && std::strcmp(name, "<unknown variable>") != 0;
}

void ReadVariables(RecordReader& in, SavedInstance* saved) {
    const int32_t count = in.S32();
    if (!in.Ok() || count < 0 || count * kMinVariableBytes > in.BytesLeft()) {
        in.Fail();
        return;
    }
    saved->variables.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        SavedVariable& variable = saved->variables.emplace_back();
        variable.id = in.S32();
        if (!in.Ok() || !IsSavedSlot(variable.id)) {
            in.Fail();
            return;
        }
        in.Value(&variable.value);
    }
}

bool ReadRecord(RecordReader& in, SavedInstance* saved) {
    saved->id = in.S32();
    saved->flags = in.U32();
    saved->objectIndex = in.S32();
    saved->spriteIndex = in.S32();
    for (float& v : saved->image) v = in.F32();
    saved->blend = in.U32();
    saved->maskIndex = in.S32();
    for (float& v : saved->motion) v = in.F32();
    for (float& v : saved->box) v = in.F32();
    saved->persistent = in.S32() != 0;
    saved->visible = in.S32() != 0;
    for (int32_t& v : saved->timers) v = in.S32();
    saved->hasPathData = in.S32() != 0;
    if (saved->hasPathData) ReadPathData(in, &saved->path);
    saved->layer = in.S32();
    if (in.Ok()) ReadVariables(in, saved);
    return in.Ok();
}

const char* SpriteName(int index) {
    const CSprite* sprite = Sprite_Data(index);
    return sprite != nullptr && sprite->name != nullptr ? sprite->name : "<undefined>";
}

void SetFlag(uint32_t* flags, uint32_t bit, bool on) { *flags = on ? (*flags | bit) : (*flags & ~bit); }

}  // namespace

void CInstance::Serialise(IBuffer* buffer) {
    if ((i_flags & INSTANCE_BBOX_DIRTY) != 0) Compute_BoundingBox(true);
    PutS32(buffer, i_id);
    PutU32(buffer, i_flags);
    PutS32(buffer, i_objindex);
    PutS32(buffer, i_spriteindex);
    for (FloatField field : kImageFields) PutF32(buffer, this->*field);
    PutU32(buffer, i_imageblend);
    PutS32(buffer, i_maskindex);
    for (FloatField field : kMotionFields) PutF32(buffer, this->*field);
    for (auto edge : kBoxFields) PutF32(buffer, i_bbox.*edge);
    PutS32(buffer, (i_flags & INSTANCE_PERSISTENT) != 0 ? 1 : 0);
    PutS32(buffer, (i_flags & INSTANCE_VISIBLE) != 0 ? 1 : 0);
    for (int32_t timer : i_timer) PutS32(buffer, timer);
    PutS32(buffer, i_pathdata != nullptr ? 1 : 0);
    if (i_pathdata != nullptr) PutPathData(buffer, *i_pathdata);
    PutS32(buffer, i_layer);
    const StructVarsMap* map = m_zubvarsMap;
    PutS32(buffer, map != nullptr ? map->m_numUsed : 0);
    for (int i = 0; map != nullptr && i < map->m_curSize; ++i) {
        if (map->m_elements[i].hash == 0) continue;
        PutS32(buffer, map->m_elements[i].k);
        RValue_Serialise(buffer, map->m_elements[i].v);
    }
}

bool CInstance::DeSerialise(IBuffer* buffer, bool addToObjectLists) {
    RecordReader in(buffer);
    SavedInstance saved;
    if (!ReadRecord(in, &saved)) return false;

    i_id = saved.id;
    i_flags = (saved.flags & ~INSTANCE_ON_LAYER) | (i_flags & INSTANCE_ON_LAYER);
    SetObjectIndex(saved.objectIndex, addToObjectLists && (saved.flags & INSTANCE_DEACTIVATED) == 0);
    i_lastframecount = -1.0f;
    i_spriteindex = saved.spriteIndex;
    for (size_t i = 0; i < kImageCount; ++i) this->*kImageFields[i] = saved.image[i];
    i_imageblend = saved.blend;
    i_maskindex = saved.maskIndex;
    for (size_t i = 0; i < kMotionCount; ++i) this->*kMotionFields[i] = saved.motion[i];
    for (size_t i = 0; i < kBoxCount; ++i) i_bbox.*kBoxFields[i] = saved.box[i];
    SetFlag(&i_flags, INSTANCE_PERSISTENT, saved.persistent);
    SetFlag(&i_flags, INSTANCE_VISIBLE, saved.visible);
    std::copy(std::begin(saved.timers), std::end(saved.timers), i_timer);
    if (saved.hasPathData) {
        SetPathIndex(saved.path.pathIndex);
        *i_pathdata = saved.path;
    }
    i_layer = saved.layer;
    for (SavedVariable& variable : saved.variables) {
        RValue* cell = InternalGetZubVar(variable.id);
        FREE_RValue(cell);
        cell->v64 = variable.value.v64;
        cell->kind = variable.value.kind;
        variable.value.kind = VALUE_UNDEFINED;
    }
    return true;
}

void CInstance::Dump(tagIConsole* console) {
    console->Output("i_id                   = %d\n", i_id);
    console->Output("i_spriteindex          = %d(%s)\n", i_spriteindex, SpriteName(i_spriteindex));
    console->Output("i_imageindex           = %f\n", i_imageindex);
    console->Output("i_imagespeed           = %f\n", i_imagespeed);
    console->Output("i_imagescalex          = %f\n", i_imagescalex);
    console->Output("i_imagescaley          = %f\n", i_imagescaley);
    console->Output("i_imageangle           = %f\n", i_imageangle);
    console->Output("i_imagealpha           = %f\n", i_imagealpha);
    console->Output("i_imageblend           = %d\n", static_cast<int>(i_imageblend));
    console->Output("i_maskindex            = %d\n", i_maskindex);
    console->Output("i_depth                = %f\n", i_depth);
    console->Output("i_x                    = %f\n", i_x);
    console->Output("i_y                    = %f\n", i_y);
    console->Output("i_xstart               = %f\n", i_xstart);
    console->Output("i_ystart               = %f\n", i_ystart);
    console->Output("i_xprevious            = %f\n", i_xprevious);
    console->Output("i_yprevious            = %f\n", i_yprevious);
    console->Output("i_direction            = %f\n", i_direction);
    console->Output("i_speed                = %f\n", i_speed);
    console->Output("i_friction             = %f\n", i_friction);
    console->Output("i_gravitydir           = %f\n", i_gravitydir);
    console->Output("i_gravity              = %f\n", i_gravity);
    console->Output("i_hspeed               = %f\n", i_hspeed);
    console->Output("i_vspeed               = %f\n", i_vspeed);
    console->Output("i_bbox.left            = %d\n", static_cast<int>(i_bbox.left));
    console->Output("i_bbox.right           = %d\n", static_cast<int>(i_bbox.right));
    console->Output("i_bbox.top             = %d\n", static_cast<int>(i_bbox.top));
    console->Output("i_bbox.bottom          = %d\n", static_cast<int>(i_bbox.bottom));
    console->Output("i_objindex             = %d\n", i_objindex);
    for (int i = 0; i < ALARM_COUNT; ++i) console->Output("i_timer[%d]           = %d\n", i, i_timer[i]);
    const StructVarsMap* map = m_zubvarsMap;
    for (int i = 0; map != nullptr && i < map->m_curSize; ++i) {
        const StructVarsMap::Element& element = map->m_elements[i];
        if (element.hash == 0 || element.v->Kind() == VALUE_UNSET) continue;
        console->Output("%s = ", Code_Variable_Find_Name(this, element.k));
        OutputValue(console, element.v);
        console->Output("\n");
    }
}
