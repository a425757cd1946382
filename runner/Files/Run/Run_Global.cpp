#include "Files/Run/Run_Global.h"

#include "Files/Function/Zarn_Functions.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"

bool Run_Exit = false;
bool Secure_Mode = false;
bool Draw_Automatic = true;
int Cursor_Subimage = 0;
int g_NewApplicationWidth = -1;
int g_NewApplicationHeight = -1;
bool g_NewApplicationSize = false;
int g_MouseTimer = -1;

namespace {

void ReleaseCaption(RefString*& caption) {
    if (caption != nullptr) caption->dec();
    caption = nullptr;
}

void ReleaseCaptions() {
    ReleaseCaption(Score_Caption);
    ReleaseCaption(Lives_Caption);
    ReleaseCaption(Health_Caption);
}

void ResetApplicationSurface() {
    g_ApplicationSurface = NO_SURFACE;
    g_ApplicationWidth = g_ApplicationHeight = -1;
    g_Application_Surface_Autodraw = true;
    g_NewApplicationWidth = g_NewApplicationHeight = -1;
    g_NewApplicationSize = false;
}

}  // namespace

void INITIALIZE_Run_Global() {
    Run_Running = Run_Paused = Run_Exit = false;
    Transition_Kind = 0;
    Score = 0;
    Score_ShowCaption = true;
    Score_ShowCaptionSet = false;
    Lives = -1;
    Lives_ShowCaption = false;
    Health = 100.0;
    Health_ShowCaption = false;
    ReleaseCaptions();
    Health_Caption = new RefString("Health: ");
    Current_View = 0;
    Secure_Mode = false;
    Cursor_Sprite = -1;
    Cursor_Subimage = 0;
    Draw_Automatic = true;
    Game_Id = 0;
    ResetApplicationSurface();
    g_MouseTimer = -1;
}

void FINALIZE_Run_Global() {
    ReleaseCaptions();
    Game_Id = 0;
    ResetApplicationSurface();
}

void Run_Room_Set(CRoom* room) { Run_Room = room; }
