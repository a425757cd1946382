// The cache of GPU pipeline state: wished values are recorded here and sent
// to the device when the current batch is drawn.
#pragma once

#include <cstdint>

using eRenderState = int;
using eSamplerState = int;

constexpr int NUM_RENDER_STATES = 38;
constexpr int NUM_SAMPLER_STAGES = 8;
constexpr int NUM_SAMPLER_STATES = 10;
constexpr int NUM_SAMPLER_VALUES = NUM_SAMPLER_STAGES * NUM_SAMPLER_STATES;
constexpr int STATE_STACK_SIZE = 32;

struct Texture;

// Where a flush sends the dirty states: the device layer unless replaced.
struct RenderStateSink {
    void (*renderState)(int state, uint32_t value);
    void (*samplerState)(int stage, int state, uint32_t value);
};

class RenderStateManager {
public:
    RenderStateManager();

    void Reset();
    void SetRenderState(eRenderState state, uint32_t value);
    uint32_t GetRenderState(eRenderState state) const;
    void SetSamplerState(int stage, eSamplerState state, uint32_t value);
    uint32_t GetSamplerState(int stage, eSamplerState state) const;
    uint32_t GetCurrentSamplerState(int stage, eSamplerState state) const;
    void SetTexture(int stage, void* texture);
    void* GetTexture(int stage) const;
    // Forgets a freed texture in the current slots and in every saved entry.
    void ClearTexture(void* texture);
    void SaveStates();
    void RestoreStates(bool rebindTextures);
    uint32_t PeekPrevState(eRenderState state) const;
    uint32_t PeekPrevSamplerState(int stage, eSamplerState state) const;
    void Flush();
    void Force();
    bool Pending() const { return m_pending != 0; }
    bool IsRenderStateDirty(eRenderState state) const;
    bool IsSamplerStateDirty(int stage, eSamplerState state) const;
    int Depth() const { return m_depth; }

    // Replaces the destination of flushes; returns the previous one.
    RenderStateSink SetSink(RenderStateSink sink);

private:
    struct Snapshot {
        uint32_t renderStates[NUM_RENDER_STATES];
        uint32_t samplerStates[NUM_SAMPLER_VALUES];
        void* textures[NUM_SAMPLER_STAGES];
    };

    void UpdatePendingFlag();
    void RestoreValues(const Snapshot& entry);

    uint64_t m_renderDirty = 0;
    uint64_t m_samplerDirty[2] = {};
    uint32_t m_appliedRender[NUM_RENDER_STATES] = {};
    uint32_t m_appliedSampler[NUM_SAMPLER_VALUES] = {};
    void* m_textures[NUM_SAMPLER_STAGES] = {};
    uint32_t m_pendingRender[NUM_RENDER_STATES] = {};
    uint32_t m_pendingSampler[NUM_SAMPLER_VALUES] = {};
    uint64_t m_pending = 0;
    Snapshot m_stack[STATE_STACK_SIZE] = {};
    int32_t m_depth = 0;
    RenderStateSink m_sink;
};

extern RenderStateManager g_States;
