// The per-instance built-in variables: position, motion, alarms, flags,
// depth, image and path state.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

constexpr uint32_t REF_SPRITE = 0x1000001;
constexpr uint32_t REF_PATH = 0x1000004;
constexpr uint32_t REF_TIMELINE = 0x1000007;
constexpr uint32_t REF_LAYER = 0x8000006;
constexpr uint32_t REF_DS_MAP = 0x2000002;

void SetReal(RValue* out, double value) {
    FREE_RValue(out);
    out->val = value;
    out->flags = 0;
    out->kind = VALUE_REAL;
}

void SetRef(RValue* out, uint32_t code, int32_t index) {
    FREE_RValue(out);
    out->v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
    out->flags = 0;
    out->kind = VALUE_REF;
}

float AsFloat(const RValue* value) { return static_cast<float>(REAL_RValue_Ex(value)); }
int NearestInt(const RValue* value) { return static_cast<int>(std::nearbyint(AsFloat(value))); }

CPathAndTimeline& PathData(CInstance* self) {
    if (self->i_pathdata == nullptr) self->i_pathdata = new CPathAndTimeline();
    return *self->i_pathdata;
}

void SetFlag(CInstance* self, uint32_t bit, bool on) {
    if (on)
        self->i_flags |= bit;
    else
        self->i_flags &= ~bit;
}

// ---- plain fields ----

template <float CInstance::*Field>
bool GV_Field(CInstance* self, int, RValue* out) {
    SetReal(out, self->*Field);
    return true;
}

template <float CInstance::*Field>
bool SV_Field(CInstance* self, int, RValue* value) {
    self->*Field = AsFloat(value);
    return true;
}

template <void (CInstance::*Setter)(float)>
bool SV_Call(CInstance* self, int, RValue* value) {
    (self->*Setter)(AsFloat(value));
    return true;
}

bool SV_X(CInstance* self, int, RValue* value) {
    self->SetPosition(AsFloat(value), self->i_y);
    return true;
}

bool SV_Y(CInstance* self, int, RValue* value) {
    self->SetPosition(self->i_x, AsFloat(value));
    return true;
}

template <uint32_t Bit>
bool GV_Bit(CInstance* self, int, RValue* out) {
    SetReal(out, (self->i_flags & Bit) != 0 ? 1.0 : 0.0);
    return true;
}

template <uint32_t Bit>
bool SV_Bit(CInstance* self, int, RValue* value) {
    SetFlag(self, Bit, NearestInt(value) != 0);
    return true;
}

template <uint32_t Bit>
bool SV_BitBool(CInstance* self, int, RValue* value) {
    SetFlag(self, Bit, BOOL_RValue(value));
    return true;
}

template <uint32_t Bit>
bool SV_BitPositive(CInstance* self, int, RValue* value) {
    SetFlag(self, Bit, NearestInt(value) > 0);
    return true;
}

bool GV_ObjectIndex(CInstance* self, int, RValue* out) {
    SetRef(out, REF_OBJECT, self->i_objindex);
    return true;
}

bool GV_Id(CInstance* self, int, RValue* out) {
    if (self->m_pClassName != nullptr && std::strcmp(self->m_pClassName, "Object") == 0) {
        SetReal(out, -1.0);
        return true;
    }
    SetRef(out, REF_INSTANCE, self->i_id);
    return true;
}

int Alarm(int index) { return index >= 0 && index < ALARM_COUNT ? index : 0; }

bool GV_Alarm(CInstance* self, int index, RValue* out) {
    SetReal(out, self->GetTimer(Alarm(index)));
    return true;
}

bool SV_Alarm(CInstance* self, int index, RValue* value) {
    self->SetTimer(Alarm(index), static_cast<int32_t>(std::trunc(REAL_RValue_Ex(value))));
    return true;
}

bool SV_Solid(CInstance* self, int, RValue* value) {
    if (NearestInt(value) != 0) {
        self->i_flags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        CollisionMarkDirty(self);
        return true;
    }
    self->i_flags &= ~INSTANCE_SOLID;
    const bool collides =
        self->i_object != nullptr && (self->i_object->m_flags & (OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION)) != 0;
    if (!g_fast_collision_add_all_objects && !collides) CollisionRemove(self);
    return true;
}

bool GV_CollisionSpace(CInstance* self, int, RValue* out) {
    const uint32_t flags = self->i_flags;
    SetReal(out, (flags & INSTANCE_COLLISION_SPACE2) != 0 ? 2.0 : ((flags & INSTANCE_COLLISION_SPACE1) != 0 ? 1.0 : 0.0));
    return true;
}

bool SV_Depth(CInstance* self, int, RValue* value) {
    if ((self->i_flags & INSTANCE_COLLISION_SPACE1) != 0) ZubError("Can't set depth on instance on ui layers");
    const float depth = AsFloat(value);
    if (depth == self->i_depth) return true;
    self->i_depth = depth;
    if (std::find(g_InstanceChangeDepth.begin(), g_InstanceChangeDepth.end(), self) == g_InstanceChangeDepth.end())
        g_InstanceChangeDepth.push_back(self);
    return true;
}

template <float CInstanceBBox::*Edge>
bool GV_BBox(CInstance* self, int, RValue* out) {
    if ((self->i_flags & INSTANCE_BBOX_DIRTY) != 0) self->Compute_BoundingBox(true);
    SetReal(out, self->i_bbox.*Edge);
    return true;
}

// ---- sprite and image ----

bool GV_SpriteIndex(CInstance* self, int, RValue* out) {
    SetRef(out, REF_SPRITE, self->i_spriteindex);
    return true;
}

bool SV_SpriteIndex(CInstance* self, int, RValue* value) {
    self->SetSpriteIndex(ZubGetRef(value, 0, REF_SPRITE, g_NumberOfSprites, nullptr, true));
    return true;
}

bool GV_MaskIndex(CInstance* self, int, RValue* out) {
    SetRef(out, REF_SPRITE, self->i_maskindex);
    return true;
}

bool SV_MaskIndex(CInstance* self, int, RValue* value) {
    self->Set_MaskIndex(ZubGetRef(value, 0, REF_SPRITE, g_NumberOfSprites, nullptr, true));
    return true;
}

bool GV_ImageIndex(CInstance* self, int, RValue* out) {
    SetReal(out, self->GetImageIndex());
    return true;
}

bool SV_ImageIndex(CInstance* self, int, RValue* value) {
    self->i_imageindex = AsFloat(value);
    self->i_imageadvance = 0.0f;
    return true;
}

bool GV_ImageSingle(CInstance* self, int, RValue* out) {
    SetReal(out, self->i_imagespeed != 0.0f ? -1.0 : self->i_imageindex);
    return true;
}

bool SV_ImageSingle(CInstance* self, int, RValue* value) {
    const float index = AsFloat(value);
    if (index < 0.0f) {
        self->i_imagespeed = 1.0f;
        return true;
    }
    self->i_imageindex = index;
    self->i_imagespeed = 0.0f;
    self->i_imageadvance = 0.0f;
    return true;
}

bool GV_ImageNumber(CInstance* self, int, RValue* out) {
    SetReal(out, self->GetImageNumber());
    return true;
}

// A sprite measure times the instance's scale on that axis.
template <int32_t CSprite::*Measure, float CInstance::*Scale>
bool GV_SpriteMeasure(CInstance* self, int, RValue* out) {
    const CSprite* sprite = Sprite_Exists(self->i_spriteindex) ? Sprite_Data(self->i_spriteindex) : nullptr;
    SetReal(out, sprite != nullptr ? sprite->*Measure * static_cast<double>(self->*Scale) : 0.0);
    return true;
}

void UpdateUntransformed(CInstance* self) {
    const bool plain = self->i_imagescalex == 1.0f && self->i_imagescaley == 1.0f && self->i_imageangle == 0.0f &&
                       self->i_imagealpha == 1.0f && self->i_imageblend == 0xFFFFFF;
    SetFlag(self, INSTANCE_UNTRANSFORMED, plain);
}

bool SV_ImageAlpha(CInstance* self, int, RValue* value) {
    self->i_imagealpha = AsFloat(value);
    UpdateUntransformed(self);
    return true;
}

bool GV_ImageBlend(CInstance* self, int, RValue* out) {
    SetReal(out, self->i_imageblend);
    return true;
}

bool SV_ImageBlend(CInstance* self, int, RValue* value) {
    self->i_imageblend = static_cast<uint32_t>(static_cast<int64_t>(REAL_RValue_Ex(value)));
    UpdateUntransformed(self);
    return true;
}

// ---- path and timeline ----

bool GV_PathIndex(CInstance* self, int, RValue* out) {
    SetRef(out, REF_PATH, self->i_pathdata != nullptr ? self->i_pathdata->pathIndex : -1);
    return true;
}

bool GV_TimelineIndex(CInstance* self, int, RValue* out) {
    SetRef(out, REF_TIMELINE, self->i_pathdata != nullptr ? self->i_pathdata->timelineIndex : -1);
    return true;
}

bool SV_TimelineIndex(CInstance* self, int, RValue* value) {
    PathData(self).timelineIndex = NearestInt(value);
    return true;
}

// A field of the path and timeline record; absent reads the fallback.
template <float CPathAndTimeline::*Field, int Fallback>
bool GV_Path(CInstance* self, int, RValue* out) {
    SetReal(out, self->i_pathdata != nullptr ? static_cast<double>(self->i_pathdata->*Field) : Fallback);
    return true;
}

template <float CPathAndTimeline::*Field>
bool SV_Path(CInstance* self, int, RValue* value) {
    PathData(self).*Field = AsFloat(value);
    return true;
}

bool GV_PathEndAction(CInstance* self, int, RValue* out) {
    SetReal(out, self->i_pathdata != nullptr ? self->i_pathdata->pathEndAction : 0);
    return true;
}

bool SV_PathEndAction(CInstance* self, int, RValue* value) {
    PathData(self).pathEndAction = NearestInt(value);
    return true;
}

bool GV_WebglEnabled(CInstance*, int, RValue* out) {
    SetReal(out, 1.0);
    return true;
}

// No async event or event data map is being handled yet.
bool GV_NoMap(CInstance*, int, RValue* out) {
    SetRef(out, REF_DS_MAP, -1);
    return true;
}

bool GV_DisplayAA(CInstance*, int, RValue* out) {
    SetReal(out, 0.0);
    return true;
}

bool GV_DeltaTime(CInstance*, int, RValue* out) {
    SetReal(out, static_cast<double>(g_Kez_DeltaTime));
    return true;
}

// The layer the instance stands on in the current room, or null.
CLayer* InstanceLayer(const CInstance* self) {
    if ((self->i_flags & INSTANCE_ON_LAYER) == 0) return nullptr;
    return CLayerManager::GetLayerFromID(Run_Room, self->i_layer);
}

// Layers made for a depth read as no layer.
bool GV_Layer(CInstance* self, int, RValue* out) {
    const CLayer* layer = InstanceLayer(self);
    SetRef(out, REF_LAYER, layer != nullptr && !layer->m_dynamic ? layer->m_id : -1);
    return true;
}

bool SV_Layer(CInstance* self, int, RValue* value) {
    const int id = ZubGetRef(value, 0, REF_LAYER, 0, nullptr, true);
    CLayerManager::RemoveInstance(Run_Room, self);
    self->i_layer = id;
    self->i_flags &= ~INSTANCE_ON_LAYER;
    if (CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, id)) CLayerManager::AddInstanceToLayer(Run_Room, layer, self);
    return true;
}

bool GV_OnUiLayer(CInstance* self, int, RValue* out) {
    const CLayer* layer = InstanceLayer(self);
    SetReal(out, layer != nullptr && layer->IsGuiLayer() ? 1.0 : 0.0);
    return true;
}

bool GV_SequenceInstance(CInstance* self, int, RValue* out) {
    FREE_RValue(out);
    out->flags = 0;
    if (self->i_sequenceinstance == nullptr) {
        out->v64 = 0;
        out->kind = VALUE_UNDEFINED;
        return true;
    }
    out->pObj = self->i_sequenceinstance;
    out->kind = VALUE_OBJECT;
    return true;
}

// ---- physics ----

// The physics engine is not in yet: bodies carry no motion state to read.
bool GV_Physics(CInstance*, int, RValue* out) {
    FREE_RValue(out);
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_UNDEFINED;
    return true;
}

bool CheckPhysicsBody(CInstance* self) {
    if (self->i_physicsobject != nullptr) return true;
    ZubError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
             self->i_object != nullptr && self->i_object->m_pName != nullptr ? self->i_object->m_pName : "");
    return false;
}

// Position, velocity and speed need the room's world first.
bool SV_PhysicsMotion(CInstance* self, int, RValue*) {
    if (Run_Room == nullptr) return true;
    if (Run_Room->m_pPhysicsWorld == nullptr) {
        ZubError("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    return CheckPhysicsBody(self);
}

bool SV_PhysicsBody(CInstance* self, int, RValue*) { return CheckPhysicsBody(self); }

void AddPhysics() {
    for (const char* name : {"phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity",
                             "phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y"}) {
        const bool motion = std::strcmp(name, "phy_rotation") != 0 && std::strcmp(name, "phy_angular_velocity") != 0;
        Variable_BuiltIn_Add(name, GV_Physics, motion ? SV_PhysicsMotion : SV_PhysicsBody, true);
    }
    for (const char* name : {"phy_angular_damping", "phy_linear_damping", "phy_bullet", "phy_fixed_rotation",
                             "phy_active"})
        Variable_BuiltIn_Add(name, GV_Physics, SV_PhysicsBody, true);
    for (const char* name :
         {"phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic",
          "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points",
          "phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y"})
        Variable_BuiltIn_Add(name, GV_Physics, nullptr, false);
}

}  // namespace

void InitLocalVariables() {
    Variable_BuiltIn_Add("x", GV_Field<&CInstance::i_x>, SV_X, true);
    Variable_BuiltIn_Add("y", GV_Field<&CInstance::i_y>, SV_Y, true);
    Variable_BuiltIn_Add("xprevious", GV_Field<&CInstance::i_xprevious>, SV_Field<&CInstance::i_xprevious>, true);
    Variable_BuiltIn_Add("yprevious", GV_Field<&CInstance::i_yprevious>, SV_Field<&CInstance::i_yprevious>, true);
    Variable_BuiltIn_Add("xstart", GV_Field<&CInstance::i_xstart>, SV_Field<&CInstance::i_xstart>, true);
    Variable_BuiltIn_Add("ystart", GV_Field<&CInstance::i_ystart>, SV_Field<&CInstance::i_ystart>, true);
    Variable_BuiltIn_Add("hspeed", GV_Field<&CInstance::i_hspeed>, SV_Call<&CInstance::SetHspeed>, true);
    Variable_BuiltIn_Add("vspeed", GV_Field<&CInstance::i_vspeed>, SV_Call<&CInstance::SetVspeed>, true);
    Variable_BuiltIn_Add("direction", GV_Field<&CInstance::i_direction>, SV_Call<&CInstance::SetDirection>, true);
    Variable_BuiltIn_Add("speed", GV_Field<&CInstance::i_speed>, SV_Call<&CInstance::SetSpeed>, true);
    Variable_BuiltIn_Add("friction", GV_Field<&CInstance::i_friction>, SV_Field<&CInstance::i_friction>, true);
    Variable_BuiltIn_Add("gravity", GV_Field<&CInstance::i_gravity>, SV_Field<&CInstance::i_gravity>, true);
    Variable_BuiltIn_Add("gravity_direction", GV_Field<&CInstance::i_gravitydir>, SV_Field<&CInstance::i_gravitydir>,
                         true);
    Variable_BuiltIn_Add("in_collision_tree", GV_Bit<INSTANCE_IN_COLLISION_TREE>, nullptr, false);
    Variable_BuiltIn_Add("object_index", GV_ObjectIndex, nullptr, false);
    Variable_BuiltIn_Add("id", GV_Id, nullptr, false);
    Variable_BuiltIn_Add("alarm", GV_Alarm, SV_Alarm, true);
    Variable_BuiltIn_Add("solid", GV_Bit<INSTANCE_SOLID>, SV_Solid, true);
    Variable_BuiltIn_Add("visible", GV_Bit<INSTANCE_VISIBLE>, SV_Bit<INSTANCE_VISIBLE>, true);
    Variable_BuiltIn_Add("managed", GV_Bit<INSTANCE_MANAGED>, nullptr, false);
    Variable_BuiltIn_Add("collision_space", GV_CollisionSpace, nullptr, false);
    Variable_BuiltIn_Add("persistent", GV_Bit<INSTANCE_PERSISTENT>, SV_Bit<INSTANCE_PERSISTENT>, true);
    Variable_BuiltIn_Add("depth", GV_Field<&CInstance::i_depth>, SV_Depth, true);
    Variable_BuiltIn_Add("bbox_left", GV_BBox<&CInstanceBBox::left>, nullptr, false);
    Variable_BuiltIn_Add("bbox_right", GV_BBox<&CInstanceBBox::right>, nullptr, false);
    Variable_BuiltIn_Add("bbox_top", GV_BBox<&CInstanceBBox::top>, nullptr, false);
    Variable_BuiltIn_Add("bbox_bottom", GV_BBox<&CInstanceBBox::bottom>, nullptr, false);
    Variable_BuiltIn_Add("sprite_index", GV_SpriteIndex, SV_SpriteIndex, true);
    Variable_BuiltIn_Add("image_index", GV_ImageIndex, SV_ImageIndex, true);
    Variable_BuiltIn_Add("image_single", GV_ImageSingle, SV_ImageSingle, true);
    Variable_BuiltIn_Add("image_number", GV_ImageNumber, nullptr, false);
    Variable_BuiltIn_Add("sprite_width", GV_SpriteMeasure<&CSprite::width, &CInstance::i_imagescalex>, nullptr, false);
    Variable_BuiltIn_Add("sprite_height", GV_SpriteMeasure<&CSprite::height, &CInstance::i_imagescaley>, nullptr,
                         false);
    Variable_BuiltIn_Add("sprite_xoffset", GV_SpriteMeasure<&CSprite::xorigin, &CInstance::i_imagescalex>, nullptr,
                         false);
    Variable_BuiltIn_Add("sprite_yoffset", GV_SpriteMeasure<&CSprite::yorigin, &CInstance::i_imagescaley>, nullptr,
                         false);
    Variable_BuiltIn_Add("image_xscale", GV_Field<&CInstance::i_imagescalex>, SV_Call<&CInstance::SetImageScaleX>,
                         true);
    Variable_BuiltIn_Add("image_yscale", GV_Field<&CInstance::i_imagescaley>, SV_Call<&CInstance::SetImageScaleY>,
                         true);
    Variable_BuiltIn_Add("image_angle", GV_Field<&CInstance::i_imageangle>, SV_Call<&CInstance::SetImageAngle>, true);
    Variable_BuiltIn_Add("image_alpha", GV_Field<&CInstance::i_imagealpha>, SV_ImageAlpha, true);
    Variable_BuiltIn_Add("image_blend", GV_ImageBlend, SV_ImageBlend, true);
    Variable_BuiltIn_Add("image_speed", GV_Field<&CInstance::i_imagespeed>, SV_Field<&CInstance::i_imagespeed>, true);
    Variable_BuiltIn_Add("mask_index", GV_MaskIndex, SV_MaskIndex, true);
    Variable_BuiltIn_Add("path_index", GV_PathIndex, nullptr, false);
    Variable_BuiltIn_Add("path_position", GV_Path<&CPathAndTimeline::pathPosition, 0>,
                         SV_Call<&CInstance::SetPathPosition>, true);
    Variable_BuiltIn_Add("path_positionprevious", GV_Path<&CPathAndTimeline::pathPositionPrevious, 0>,
                         SV_Call<&CInstance::SetPathPositionPrevious>, true);
    Variable_BuiltIn_Add("path_speed", GV_Path<&CPathAndTimeline::pathSpeed, 0>,
                         SV_Path<&CPathAndTimeline::pathSpeed>, true);
    Variable_BuiltIn_Add("path_scale", GV_Path<&CPathAndTimeline::pathScale, 1>,
                         SV_Path<&CPathAndTimeline::pathScale>, true);
    Variable_BuiltIn_Add("path_orientation", GV_Path<&CPathAndTimeline::pathOrientation, 0>,
                         SV_Path<&CPathAndTimeline::pathOrientation>, true);
    Variable_BuiltIn_Add("path_endaction", GV_PathEndAction, SV_PathEndAction, true);
    Variable_BuiltIn_Add("timeline_index", GV_TimelineIndex, SV_TimelineIndex, true);
    Variable_BuiltIn_Add("timeline_position", GV_Path<&CPathAndTimeline::timelinePosition, -1>,
                         SV_Path<&CPathAndTimeline::timelinePosition>, true);
    Variable_BuiltIn_Add("timeline_speed", GV_Path<&CPathAndTimeline::timelineSpeed, -1>,
                         SV_Path<&CPathAndTimeline::timelineSpeed>, true);
    Variable_BuiltIn_Add("timeline_running", GV_Bit<INSTANCE_TIMELINE_RUNNING>,
                         SV_BitPositive<INSTANCE_TIMELINE_RUNNING>, true);
    Variable_BuiltIn_Add("timeline_loop", GV_Bit<INSTANCE_TIMELINE_LOOPS>, SV_BitPositive<INSTANCE_TIMELINE_LOOPS>,
                         true);
    Variable_BuiltIn_Add("async_load", GV_NoMap, nullptr, false);
    Variable_BuiltIn_Add("event_data", GV_NoMap, nullptr, false);
    AddPhysics();
    Variable_BuiltIn_Add("display_aa", GV_DisplayAA, nullptr, false);
    Variable_BuiltIn_Add("delta_time", GV_DeltaTime, nullptr, false);
    Variable_BuiltIn_Add("webgl_enabled", GV_WebglEnabled, nullptr, false);
    Variable_BuiltIn_Add("layer", GV_Layer, SV_Layer, true);
    Variable_BuiltIn_Add("on_ui_layer", GV_OnUiLayer, nullptr, false);
    Variable_BuiltIn_Add("in_sequence", GV_Bit<INSTANCE_IN_SEQUENCE>, nullptr, false);
    Variable_BuiltIn_Add("sequence_instance", GV_SequenceInstance, nullptr, false);
    Variable_BuiltIn_Add("drawn_by_sequence", GV_Bit<INSTANCE_DRAWN_BY_SEQUENCE>,
                         SV_BitBool<INSTANCE_DRAWN_BY_SEQUENCE>, true);
}
