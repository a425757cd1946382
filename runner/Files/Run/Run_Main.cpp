#include "Files/Run/Run_Main.h"

int g_GlobalGameFrame = 0;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int Current_Action_Index = 0;

int Score = 0;
int Lives = 0;
double Health = 0.0;
bool Score_ShowCaption = false;
bool Lives_ShowCaption = false;
bool Health_ShowCaption = false;
bool Score_ShowCaptionSet = false;
RefString* Score_Caption = nullptr;
RefString* Lives_Caption = nullptr;
RefString* Health_Caption = nullptr;
int Transition_Kind = 0;
int Cursor_Sprite = -1;
int Current_View = 0;
int Current_Room = 0;
int Fps = 0;
float g_curRoomFPS = 0.0f;
double g_GameTimerFrameRate = 30.0;
int Game_Id = 0;
const char* g_pGameDisplayName = "Made with Molvane";
int g_ApplicationSurface = -1;
int g_nFontTextureSize = 1024;
int64_t g_DeltaTime = 0;

// Nothing is running yet that needs shutting down.
void Quit() {}
