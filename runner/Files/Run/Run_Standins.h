// Stand-ins for the frame's callees that are not built yet. Each one is the
// least that keeps the frame running; the real ones replace this file.
#pragma once

#include <cstdint>

#include "Files/Graphics/Graphics_Text.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/IO_Input.h"
#include "Files/Instance/Instance_Animate.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Run/Run_Zip.h"
#include "Files/Sound/Sound_Audio.h"

struct CInstance;
struct CRoom;

// The window is visible; the debug overlay owns keyboard or mouse.
extern bool g_Visible;
bool DebugOverlay_OwnsKeyboard();
bool DebugOverlay_OwnsMouse();
// Mouse position in the room (through the views) and in the window.
int Mouse_RoomX();
int Mouse_RoomY();
int Mouse_WindowX();
int Mouse_WindowY();
int Mouse_XToGUI(int windowX);
int Mouse_YToGUI(int windowY);

// Sprite and sequence playback: speed, speed type (sprite: 1 per game
// frame; sequence: 0 per second), wrapping (true when finished) and the
// frame a sprite-frames track shows at a position.
struct CSprite;
struct CSequence;
struct CSequenceBaseTrack;
float Sprite_GetPlaybackSpeed(const CSprite* sprite);
int Sprite_GetPlaybackSpeedType(const CSprite* sprite);
float Sequence_GetPlaybackSpeed(const CSequence* sequence);
int Sequence_GetPlaybackSpeedType(const CSequence* sequence);
bool HandleSequenceWrapping(const CSequence* sequence, float& position, float& speed, bool& wrapped);
int Sequence_GetSpriteFrame(const CSequenceBaseTrack* track, float position);

// One step of a room's physics world.
struct CPhysicsWorld;
void PhysicsWorld_Update(CPhysicsWorld* world, int fps, bool anyOnPath);

// Sequences and particles.
void Sequence_PerformInstanceEvents(CRoom* room, int type, int number);
void Sequence_UpdateInstancesForRoom(CRoom* room);
void SpriteMessageEvents_ProcessAndReset();
void ParticleSystem_UpdateAll();
void VectorShapeCache_Prune();

// Platform, input, audio, networking and debugger.
float Display_GetRefreshRate();
void ProcessMessages();
// Gesture built-ins: none yet.
void AddGestureFunctions();
void TickDebugger();
void Debug_RestartedTarget();
extern bool g_bWaitForDebuggerConnect;
// Another game file queued to run; null for none.
extern const char* g_pExecuteGame;

