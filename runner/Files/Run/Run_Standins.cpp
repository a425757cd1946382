#include "Files/Run/Run_Standins.h"

#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"

bool g_bWaitForDebuggerConnect = false;
const char* g_pExecuteGame = nullptr;

bool g_Visible = true;
bool DebugOverlay_OwnsKeyboard() { return false; }
bool DebugOverlay_OwnsMouse() { return false; }
int Mouse_RoomX() { return 0; }
int Mouse_RoomY() { return 0; }
int Mouse_WindowX() { return 0; }
int Mouse_WindowY() { return 0; }
int Mouse_XToGUI(int windowX) { return windowX; }
int Mouse_YToGUI(int windowY) { return windowY; }

float Sprite_GetPlaybackSpeed(const CSprite*) { return 1.0f; }
int Sprite_GetPlaybackSpeedType(const CSprite*) { return 1; }
float Sequence_GetPlaybackSpeed(const CSequence*) { return 1.0f; }
int Sequence_GetPlaybackSpeedType(const CSequence*) { return 1; }
bool HandleSequenceWrapping(const CSequence*, float&, float&, bool& wrapped) {
    wrapped = false;
    return false;
}

int Sequence_GetSpriteFrame(const CSequenceBaseTrack* track, float position) {
    int frame = 0;
    for (int i = 0; i < track->getKeyframeCount(); ++i)
        if (track->m_keyframes[static_cast<size_t>(i)].m_key <= position) frame = i;
    return frame;
}

void PhysicsWorld_Update(CPhysicsWorld*, int, bool) {}

void Sequence_PerformInstanceEvents(CRoom*, int, int) {}
void Sequence_UpdateInstancesForRoom(CRoom*) {}
void SpriteMessageEvents_ProcessAndReset() {}
void ParticleSystem_UpdateAll() {}
void VectorShapeCache_Prune() {}

void AddGestureFunctions() {}
void TickDebugger() {}
void Debug_RestartedTarget() {}
