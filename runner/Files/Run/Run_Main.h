// Main-loop state shared with the rest of the engine.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Run/Run_Event_Names.h"

// Number of the current game frame.
extern int g_GlobalGameFrame;

// The event being run: its type, number and action index.
extern int Current_Event_Type;
extern int Current_Event_Number;
extern int Current_Action_Index;

// Game state shown by the built-in variables.
extern int Score;
extern int Lives;
extern double Health;
extern bool Score_ShowCaption;
extern bool Lives_ShowCaption;
extern bool Health_ShowCaption;
extern bool Score_ShowCaptionSet;
// Caption texts (counted references, null for none).
extern RefString* Score_Caption;
extern RefString* Lives_Caption;
extern RefString* Health_Caption;
extern int Transition_Kind;
extern int Cursor_Sprite;
extern int Current_View;
extern int Current_Room;
extern int Fps;
extern float g_curRoomFPS;
// Frame rate of the game clock.
extern double g_GameTimerFrameRate;
extern int Game_Id;
extern const char* g_pGameDisplayName;
extern int g_ApplicationSurface;
extern int g_nFontTextureSize;
// Microseconds the last frame took.
extern int64_t g_DeltaTime;

// Shuts the engine down.
void Quit();
