#include "Files/Instance/Instance_Animate.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Files/Code/ZubRValue.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr int OTHER_ANIMATION_END = 7;
constexpr int OTHER_PATH_END = 8;
constexpr int SPRITE_SPEED_PER_FRAME = 1;
constexpr int SEQUENCE_SPEED_PER_SECOND = 0;

// Wrapped frames by instance id.
std::unordered_map<int32_t, float> s_wrappedFrames;

void AnimationEnd(CInstance* instance) { Perform_Event(instance, instance, EVENT_OTHER, OTHER_ANIMATION_END); }

void Wrap(CInstance* instance) {
    const auto count = static_cast<float>(instance->GetImageNumber());
    const float index = instance->i_imageindex;
    if (count == 0.0f) {
        AnimationEnd(instance);
        return;
    }
    if (index >= 0.0f && index < count) return;
    float wrapped = std::fmod(index, count);
    if (wrapped < 0.0f) wrapped += count;
    instance->i_imageindex = wrapped;
    s_wrappedFrames[instance->i_id] += index - wrapped;
    AnimationEnd(instance);
}

void AdvancePlainSprite(CInstance* instance, const CSprite& sprite) {
    const float speed = Sprite_GetPlaybackSpeed(&sprite);
    if (Sprite_GetPlaybackSpeedType(&sprite) == SPRITE_SPEED_PER_FRAME) {
        instance->i_imageindex += instance->i_imagespeed * speed;
        return;
    }
    const double fps = g_GameTimer.GetFPS();
    if (fps != 0.0) instance->i_imageindex += static_cast<float>(speed / fps) * instance->i_imagespeed;
}

void AdvanceSequence(CInstance* instance, const CSprite& sprite) {
    const CSequenceBaseTrack* track = sprite.FramesTrack();
    if (track != nullptr) {
        const auto shown = static_cast<float>(Sequence_GetSpriteFrame(track, instance->i_seqheadpos));
        if (std::fabs(instance->i_imageindex - shown) > g_KezMathEpsilon)
            SetNewSequencePosition(instance, ConvertImageIndexToSequencePos(instance, instance->i_imageindex), true);
    }
    float speed = Sequence_GetPlaybackSpeed(sprite.sequence);
    if (Sequence_GetPlaybackSpeedType(sprite.sequence) == SEQUENCE_SPEED_PER_SECOND)
        speed = static_cast<float>(speed / g_GameTimer.GetFPS());
    const float position = instance->i_seqheadpos + instance->i_seqheaddir * instance->i_imagespeed * speed;
    SetNewSequencePosition(instance, position, false);
}

void MoveInstance(CInstance* instance, int64_t pass) {
    instance->Adapt_Speed();
    if (instance->Adapt_Path() && instance->i_createcounter <= pass)
        Perform_Event(instance, instance, EVENT_OTHER, OTHER_PATH_END);
    instance->SetPosition(instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed);
}

}  // namespace

void Instance_Animate(CInstance* instance) {
    const CSprite* sprite = Sprite_Data(instance->i_spriteindex);
    if (sprite == nullptr) {
        instance->i_imageindex += instance->i_imagespeed;
    } else if (sprite->sequence != nullptr) {
        AdvanceSequence(instance, *sprite);
        return;
    } else {
        AdvancePlainSprite(instance, *sprite);
    }
    Wrap(instance);
}

void SetNewSequencePosition(CInstance* instance, float position, bool) {
    const CSprite* sprite = Sprite_Data(instance->i_spriteindex);
    if (sprite == nullptr || sprite->sequence == nullptr) return;
    instance->i_seqheadprevpos = instance->i_seqheadpos;
    float speed = instance->i_seqheaddir * instance->i_imagespeed;
    bool wrapped = false;
    const bool finished = HandleSequenceWrapping(sprite->sequence, position, speed, wrapped);
    instance->i_seqheadpos = position;
    if (const CSequenceBaseTrack* track = sprite->FramesTrack())
        instance->i_imageindex = static_cast<float>(Sequence_GetSpriteFrame(track, position));
    if (finished) AnimationEnd(instance);
}

float ConvertImageIndexToSequencePos(CInstance* instance, float imageIndex) {
    const CSprite* sprite = Sprite_Data(instance->i_spriteindex);
    const CSequenceBaseTrack* track = sprite != nullptr ? sprite->FramesTrack() : nullptr;
    if (track == nullptr) return imageIndex;
    const int count = instance->GetImageNumber();
    if (count <= 0) return imageIndex;
    float fraction = imageIndex / static_cast<float>(count);
    fraction -= std::trunc(fraction);
    if (fraction < 0.0f) fraction += 1.0f;
    const float scaled = static_cast<float>(track->getKeyframeCount()) * fraction;
    auto key = static_cast<int>(scaled);
    float within = scaled - static_cast<float>(key);
    if (within + g_KezMathEpsilon >= 1.0f) {
        ++key;
        within = 0.0f;
    }
    key = std::clamp(key, 0, track->getKeyframeCount() - 1);
    const CSequenceKeyframe& frame = track->m_keyframes[static_cast<size_t>(key)];
    return frame.m_key + within * frame.m_length;
}

float Instance_GetWrappedFrames(const CInstance* instance) {
    const auto found = s_wrappedFrames.find(instance->i_id);
    return found != s_wrappedFrames.end() ? found->second : 0.0f;
}

bool HandleInstanceMovement(bool anyOnPath) {
    if (Run_Room == nullptr) return false;
    if (Run_Room->m_pPhysicsWorld != nullptr) {
        PhysicsWorld_Update(Run_Room->m_pPhysicsWorld, static_cast<int>(g_GameTimer.GetFPS()), anyOnPath);
        return true;
    }
    const int64_t pass = CInstance::ms_CurrentCreateCounter++;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        MoveInstance(instance, pass);
        instance = next;
    }
    return false;
}
