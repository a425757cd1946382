#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"

#include <cstring>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/Console.h"

namespace {

constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;
constexpr uint32_t FLOAT_ONE = 0x3F800000u;
constexpr uint32_t FLOAT_SIXTEEN = 0x41800000u;
constexpr uint64_t ALL_DIRTY = ~uint64_t(0);

constexpr uint32_t RENDER_DEFAULTS[NUM_RENDER_STATES] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0, FLOAT_ONE, 0,
    0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, ALL_BITS, ALL_BITS, 0, 5, 6, 0, 0};
constexpr uint32_t SAMPLER_DEFAULTS[NUM_SAMPLER_STATES] = {1, 1, 1, 1, 1, 0, FLOAT_SIXTEEN, 0, 16, 2};

bool KeepsAppliedValueOnReset(int state)
{
    return state == 0 || state == 36 || state == 37;
}

bool ValidRenderState(int state)
{
    return state >= 0 && state < NUM_RENDER_STATES;
}

bool ValidSampler(int stage, int state)
{
    return stage >= 0 && stage < NUM_SAMPLER_STAGES && state >= 0 && state < NUM_SAMPLER_STATES;
}

// Sets or clears one bit so that it says whether pending differs from applied.
void MarkDirty(uint64_t& word, int bit, bool dirty)
{
    const uint64_t mask = uint64_t(1) << bit;
    word = dirty ? (word | mask) : (word & ~mask);
}

}  // namespace

RenderStateManager g_States;

RenderStateManager::RenderStateManager()
    : m_sink{Graphics::SetRenderState, Graphics::SetSamplerState}
{
    m_samplerDirty[0] = m_samplerDirty[1] = ALL_DIRTY;
    Reset();
}

void RenderStateManager::Reset()
{
    for (int n = 0; n < NUM_RENDER_STATES; ++n) {
        if (!KeepsAppliedValueOnReset(n)) m_appliedRender[n] = RENDER_DEFAULTS[n];
        m_pendingRender[n] = m_appliedRender[n];
    }
    for (int i = 0; i < NUM_SAMPLER_VALUES; ++i)
        m_appliedSampler[i] = m_pendingSampler[i] = SAMPLER_DEFAULTS[i % NUM_SAMPLER_STATES];
    memset(m_textures, 0, sizeof m_textures);
    m_renderDirty = m_samplerDirty[0] = m_samplerDirty[1] = m_pending = ALL_DIRTY;
}

void RenderStateManager::UpdatePendingFlag()
{
    m_pending = m_renderDirty != 0 ? m_renderDirty : uint64_t((m_samplerDirty[0] | m_samplerDirty[1]) != 0);
}

void RenderStateManager::SetRenderState(eRenderState state, uint32_t value)
{
    if (!ValidRenderState(state) || m_pendingRender[state] == value) return;
    m_pendingRender[state] = value;
    MarkDirty(m_renderDirty, state, value != m_appliedRender[state]);
    UpdatePendingFlag();
}

uint32_t RenderStateManager::GetRenderState(eRenderState state) const
{
    return ValidRenderState(state) ? m_pendingRender[state] : 0;
}

void RenderStateManager::SetSamplerState(int stage, eSamplerState state, uint32_t value)
{
    if (!ValidSampler(stage, state)) return;
    const int i = stage * NUM_SAMPLER_STATES + state;
    if (m_pendingSampler[i] == value) return;
    m_pendingSampler[i] = value;
    MarkDirty(m_samplerDirty[i / 64], i % 64, value != m_appliedSampler[i]);
    UpdatePendingFlag();
}

uint32_t RenderStateManager::GetSamplerState(int stage, eSamplerState state) const
{
    return ValidSampler(stage, state) ? m_pendingSampler[stage * NUM_SAMPLER_STATES + state] : 0;
}

uint32_t RenderStateManager::GetCurrentSamplerState(int stage, eSamplerState state) const
{
    return ValidSampler(stage, state) ? m_appliedSampler[stage * NUM_SAMPLER_STATES + state] : 0;
}

bool RenderStateManager::IsRenderStateDirty(eRenderState state) const
{
    return ValidRenderState(state) && (m_renderDirty >> state & 1) != 0;
}

bool RenderStateManager::IsSamplerStateDirty(int stage, eSamplerState state) const
{
    if (!ValidSampler(stage, state)) return false;
    const int i = stage * NUM_SAMPLER_STATES + state;
    return (m_samplerDirty[i / 64] >> (i % 64) & 1) != 0;
}

void RenderStateManager::SetTexture(int stage, void* texture)
{
    if (stage >= 0 && stage < NUM_SAMPLER_STAGES) m_textures[stage] = texture;
}

void* RenderStateManager::GetTexture(int stage) const
{
    return stage >= 0 && stage < NUM_SAMPLER_STAGES ? m_textures[stage] : nullptr;
}

void RenderStateManager::ClearTexture(void* texture)
{
    if (!texture) return;
    auto clearIn = [texture](void** slots) {
        for (int stage = 0; stage < NUM_SAMPLER_STAGES; ++stage)
            if (slots[stage] == texture) slots[stage] = nullptr;
    };
    clearIn(m_textures);
    for (int d = 0; d < m_depth; ++d) clearIn(m_stack[d].textures);
}

void RenderStateManager::SaveStates()
{
    Snapshot& entry = m_stack[m_depth];
    memcpy(entry.renderStates, m_pendingRender, sizeof m_pendingRender);
    memcpy(entry.samplerStates, m_pendingSampler, sizeof m_pendingSampler);
    memcpy(entry.textures, m_textures, sizeof m_textures);
    if (m_depth >= STATE_STACK_SIZE - 1) dbg_csol.Output("GPU state stack has run out of space\n");
    else ++m_depth;
}

void RenderStateManager::RestoreValues(const Snapshot& entry)
{
    for (int n = 0; n < NUM_RENDER_STATES; ++n) SetRenderState(n, entry.renderStates[n]);
    for (int i = 0; i < NUM_SAMPLER_VALUES; ++i)
        SetSamplerState(i / NUM_SAMPLER_STATES, i % NUM_SAMPLER_STATES, entry.samplerStates[i]);
}

void RenderStateManager::RestoreStates(bool rebindTextures)
{
    if (m_depth < 1) dbg_csol.Output("Attempting to drop below bottom of GPU state stack\n");
    else --m_depth;
    const Snapshot& entry = m_stack[m_depth];
    RestoreValues(entry);
    if (!rebindTextures) return;
    Graphics::Flush();
    for (int stage = 0; stage < NUM_SAMPLER_STAGES; ++stage)
        Graphics::SetTexture(stage, static_cast<Texture*>(entry.textures[stage]));
}

uint32_t RenderStateManager::PeekPrevState(eRenderState state) const
{
    if (m_depth < 1) {
        dbg_csol.Output("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
        return 0;
    }
    return ValidRenderState(state) ? m_stack[m_depth - 1].renderStates[state] : 0;
}

uint32_t RenderStateManager::PeekPrevSamplerState(int stage, eSamplerState state) const
{
    if (m_depth < 1) {
        dbg_csol.Output("RenderStateManager::PeekPrevSamplerState() - state stack is empty so nothing to read\n");
        return 0;
    }
    return ValidSampler(stage, state) ? m_stack[m_depth - 1].samplerStates[stage * NUM_SAMPLER_STATES + state] : 0;
}

void RenderStateManager::Flush()
{
    if (m_renderDirty != 0) {
        for (int n = 0; n < NUM_RENDER_STATES; ++n) {
            if (!(m_renderDirty >> n & 1)) continue;
            m_sink.renderState(n, m_pendingRender[n]);
            m_appliedRender[n] = m_pendingRender[n];
        }
        m_renderDirty = 0;
    }
    if ((m_samplerDirty[0] | m_samplerDirty[1]) != 0) {
        for (int i = 0; i < NUM_SAMPLER_VALUES; ++i) {
            if (!(m_samplerDirty[i / 64] >> (i % 64) & 1)) continue;
            m_sink.samplerState(i / NUM_SAMPLER_STATES, i % NUM_SAMPLER_STATES, m_pendingSampler[i]);
            m_appliedSampler[i] = m_pendingSampler[i];
        }
        m_samplerDirty[0] = m_samplerDirty[1] = 0;
    }
    m_pending = 0;
}

void RenderStateManager::Force()
{
    m_renderDirty = m_samplerDirty[0] = m_samplerDirty[1] = m_pending = ALL_DIRTY;
    Flush();
}

RenderStateSink RenderStateManager::SetSink(RenderStateSink sink)
{
    const RenderStateSink previous = m_sink;
    m_sink = sink;
    return previous;
}
