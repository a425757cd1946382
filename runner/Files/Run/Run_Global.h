// Game-wide run state: its start values and its release at shut-down.
#pragma once

struct CRoom;

extern bool Run_Exit;
extern bool Secure_Mode;
extern bool Draw_Automatic;
extern int Cursor_Subimage;
// An application surface size asked for and not yet applied.
extern int g_NewApplicationWidth;
extern int g_NewApplicationHeight;
extern bool g_NewApplicationSize;
extern int g_MouseTimer;

// Sets score, lives, health, captions, cursor, drawing and the
// application-surface settings to their start values.
void INITIALIZE_Run_Global();
// Frees the captions and resets the game id and the application surface.
void FINALIZE_Run_Global();
// Makes the room current.
void Run_Room_Set(CRoom* room);
