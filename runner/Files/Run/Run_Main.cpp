#include "Files/Run/Run_Main.h"

int g_GlobalGameFrame = 0;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int Current_Action_Index = 0;

// Nothing is running yet that needs shutting down.
void Quit() {}
