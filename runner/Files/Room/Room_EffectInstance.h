// Effect instances: the script objects that layers carry as effects, each
// around a host object that holds the parameters and the hooks, and the
// filter host that runs a shader over what a layer drew.
#pragma once

#include <cstdint>

#include "Files/Instance/ZubObject.h"
#include "Files/Room/Room_EffectInfo.h"
#include "Files/Support/Support_Matrix.h"

class CRoom;
struct CLayer;

constexpr int OBJECT_KIND_FILTERHOST = 21;
constexpr int OBJECT_KIND_EFFECTINSTANCE = 22;
// The host member that selects single-layer mode.
constexpr const char* SINGLE_LAYER_MEMBER = "hoxAffectsSingleLayerOnly";

struct FilterHost : ZubObjectBase {
    FilterHost(int shader, EffectInfo* info);

    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;

    // The first step starts the clock; later steps measure from it.
    void Step();
    // Around a layer drawn in the Draw event: in single-layer mode the layer
    // goes into a transparent temporary surface, composited through the
    // shader at its end; otherwise the shader runs over the whole target.
    void LayerBegin();
    void LayerEnd();
    void RoomEnd();
    void Cleanup();

    int m_shader;
    EffectInfo* m_pInfo;
    int m_tempSurface = -1;
    int64_t m_startTime = -1;
    int64_t m_elapsed = 0;
    zubMatrix m_savedWorld{}, m_savedView{}, m_savedProjection{};

private:
    bool SingleLayer() const;
    void SetUniforms(bool singleLayer, int width, int height, float cameraX, float cameraY);
    void SetParameterUniform(const EffectParameterInfo& parameter, const RValue& value, float seconds);
    // Frame 0 of the sprite on the parameter's sampler, with its size uniforms.
    void BindSampler(const EffectParameterInfo& parameter, const RValue& value);
};

struct EffectInstance : ZubObjectBase {
    EffectInstance(ZubObjectBase* host, EffectInfo* info);

    bool Mark4GC(uint32_t* bits, int count) override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;

    // The host member of a parameter; count values of the type (an array
    // for two or more). Nothing for a name or host that is missing.
    void SetParam(const char* name, int type, int count, const double* values, const std::string* names);
    void SetDefaultValues();
    const EffectParameterInfo* FindParam(const char* name) const;
    // The host member of a parameter (made when missing), or null for a
    // name that is not a parameter.
    RValue* GetParamVar(const char* name);

    ZubObjectBase* m_pHost;
    EffectInfo* m_pInfo;
    int32_t m_id;
    int32_t m_lastStep = -1;
};

// An object value of kind 22.
bool IsRValueAnEffect(const RValue& value);
// The effect instance of such a value, else null.
EffectInstance* GetEffectInstance(const RValue& value);
// A new instance of the named effect with its defaults, or null when its
// shader (filters) or constructor (script effects) cannot be found.
EffectInstance* CreateNewEffectInstance(const char* name);
// Gives a layer its effect: the room data's effect with its parameters, or,
// for a layer named "effect_..." or "filter_..." without one, the effect
// named "_" + the layer name. A layer that already holds one keeps it.
void SetupLayerEffect(CRoom* room, CLayer* layer);
void SetupRoomEffects(CRoom* room);
// Calls the hook ("room_start", "room_end") of every effect of the room's
// effect layers, with the effect's host as self.
void ExecuteEffectEventsForRoom(const char* hook, CRoom* room, bool visibleOnly);
// Copies each effect layer's requested flag into its drawing flag and steps
// every visible enabled effect once, then cleans the temporary surfaces and
// counts the step.
void StepEffectsForRoom(CRoom* room);
